// What a backend (the SDL program, or the headless recorder) provides.
//
// Every call the app makes on the platform arrives here as one event, in
// order; the headless backend prints each as a trace line, the SDL backend
// draws, plays and stores. The queries give the state of the device.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kc {

class Node;
class ImageWidget;
class TextWidget;
class Picture;
class AudioChannel;
class Slider;
class ScrollView;
class AdDisplay;
class RecordingStore;
class VoiceInput;

enum class LogLevel { info, error };

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The outcome a backend scripts for the next ad load of one format.
struct AdOutcome {
    bool succeed = true;
    std::string text;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual void on_frame(long long /*frame*/) {}
    virtual void on_show(const Node&) {}
    virtual void on_hide(const Node&) {}
    virtual void on_image(const ImageWidget&, const Picture&) {}
    virtual void on_text(const TextWidget&, std::string_view) {}
    virtual void on_play(const AudioChannel&) {}
    virtual void on_stop(const AudioChannel&) {}
    virtual void on_pause(const AudioChannel&) {}
    virtual void on_volume(const AudioChannel&, float) {}
    virtual void on_slider(const Slider&, float) {}
    virtual void on_scroll(const ScrollView&, float, float) {}
    virtual void on_scale(const Node&, float, float, float) {}
    virtual void on_log(LogLevel, std::string_view) {}
    virtual void on_pref(std::string_view /*key*/, std::string_view /*value*/) {}
    virtual void on_url(std::string_view) {}
    virtual void on_quit() {}
    virtual void on_ad(std::string_view /*line*/) {}
    // A game's own line: a question put, an answer pressed, a sticker given.
    virtual void on_game(std::string_view /*line*/) {}
    virtual void on_stopped(std::string_view /*cls*/, std::string_view /*op*/, std::string_view /*reason*/) {}

    virtual bool is_android() const { return false; }
    virtual bool back_key_held() const { return false; }
    virtual ScreenSize screen() const = 0;
    // Whether the app is in front and shown: not minimised, hidden, behind
    // a locked screen or in a hidden browser tab.
    virtual bool in_front() const { return true; }
    // Today's local date as YYYYMMDD (20261230).
    virtual int local_date() const { return 20260101; }
    // The folder the preferences are kept in (files the app keeps beside
    // them go there too), or empty when they are kept in memory only.
    virtual std::string pref_folder() const { return {}; }
    // The wall clock, in seconds since 1970 (UTC): what outlasts a restart.
    // A deterministic backend keeps a clock of its own.
    virtual std::int64_t wall_seconds() const {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    // Scripted outcome of the next load of an ad format ("banner",
    // "interstitial", "rewarded"); none means the SDK decides.
    virtual std::optional<AdOutcome> next_ad_outcome(std::string_view /*format*/) { return std::nullopt; }
    // True where callbacks must arrive deterministically (headless): the
    // engine then waits for posted work that is still under way before a frame.
    virtual bool deterministic() const { return false; }

    virtual AdDisplay* ad_display() { return nullptr; }
    // A parent's recordings, played instead of the shipped sounds of their
    // keys, and the microphone that makes them; none where there are none.
    virtual RecordingStore* recordings() { return nullptr; }
    virtual VoiceInput* voice_input() { return nullptr; }

    // How many of the calls above changed something that can be seen or
    // heard (showing a shown node does not; a log line does). The scene's
    // widgets and the context count them; the engine lets the program sleep
    // after a frame that changed nothing.
    long long changes() const { return changes_; }
    void count_change() { ++changes_; }

private:
    long long changes_ = 0;
};

}  // namespace kc
