// The recording backend: a virtual clock, scripted device state and ad
// outcomes, and one trace line for every call the app makes on the platform.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <ostream>
#include <string>

#include "platform/backend.h"
#include "platform/recordings.h"
#include "platform/voice_input.h"

namespace kc {

// The microphone of a script: the take it will hear next (or none, as if
// there were no microphone). A take comes in whole on the first frame.
class ScriptedVoiceInput : public VoiceInput {
public:
    void script(std::optional<Clip> take) { take_ = std::move(take); }
    bool start(float seconds, std::string* problem) override;
    bool running() override { return false; }
    float level() override;
    Clip finish() override;
    void play(const Clip&) override {}

private:
    std::optional<Clip> take_;
    float seconds_ = 0;
};

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(std::ostream& out) : out_(&out) {}

    void on_frame(long long frame) override;
    void on_show(const Node&) override;
    void on_hide(const Node&) override;
    void on_image(const ImageWidget&, const Picture&) override;
    void on_text(const TextWidget&, std::string_view) override;
    void on_play(const AudioChannel&) override;
    void on_stop(const AudioChannel&) override;
    void on_pause(const AudioChannel&) override;
    void on_volume(const AudioChannel&, float) override;
    void on_slider(const Slider&, float) override;
    void on_scroll(const ScrollView&, float, float) override;
    void on_scale(const Node&, float, float, float) override;
    void on_log(LogLevel, std::string_view) override;
    void on_pref(std::string_view, std::string_view) override;
    void on_url(std::string_view) override;
    void on_quit() override;
    void on_ad(std::string_view) override;
    void on_game(std::string_view) override;
    void on_stopped(std::string_view, std::string_view, std::string_view) override;

    bool is_android() const override { return android_; }
    bool back_key_held() const override { return back_held_; }
    ScreenSize screen() const override { return screen_; }
    bool in_front() const override { return in_front_; }
    int local_date() const override { return date_; }
    std::string pref_folder() const override { return pref_folder_; }
    // The wall clock at frame 0, then moving with the frames.
    std::int64_t wall_seconds() const override { return wall_at_start_ + frame_ / 60; }
    std::optional<AdOutcome> next_ad_outcome(std::string_view format) override;
    bool deterministic() const override { return true; }
    RecordingStore* recordings() override { return recordings_; }
    VoiceInput* voice_input() override { return &voice_; }

    void set_android(bool android) { android_ = android; }
    void set_back_held(bool held) { back_held_ = held; }
    void set_screen(ScreenSize size) { screen_ = size; }
    void set_in_front(bool in_front) { in_front_ = in_front; }
    void set_local_date(int yyyymmdd) { date_ = yyyymmdd; }
    void set_pref_folder(std::string folder) { pref_folder_ = std::move(folder); }
    void set_wall_clock(std::int64_t seconds_at_frame_0) { wall_at_start_ = seconds_at_frame_0; }
    // The outcomes of the next loads of `format`, in order. At most
    // kScriptedAds wait for each format: past that the oldest goes, so that
    // a long run that scripts more than it loads (the monkey) stays flat.
    void script_ad(const std::string& format, AdOutcome outcome);
    static constexpr std::size_t kScriptedAds = 1000;
    void line(std::string_view text);
    void set_recordings(RecordingStore* store) { recordings_ = store; }
    ScriptedVoiceInput& scripted_voice() { return voice_; }

private:
    std::ostream* out_;
    bool android_ = false;
    bool back_held_ = false;
    ScreenSize screen_{1280, 720};
    bool in_front_ = true;
    int date_ = 20260101;
    std::string pref_folder_;
    long long frame_ = 0;
    std::int64_t wall_at_start_ = 1798761600;  // 1 January 2027, 00:00 UTC
    std::map<std::string, std::deque<AdOutcome>, std::less<>> ads_;
    RecordingStore* recordings_ = nullptr;
    ScriptedVoiceInput voice_;
};

}  // namespace kc
