// The backend of the windowed program: every event the app sends marks the
// window for a redraw; sounds go to the mixer, log lines to standard error,
// links to the system browser. The queries give the window and keys.
#pragma once

#include <ctime>

#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/scene.h"
#include "platform/sdl/ad_view.h"
#include "platform/sdl/log.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/voice_input.h"

namespace kc {

class Engine;

class SdlBackend : public Backend {
public:
    SdlBackend(const StderrLog& log, SdlAudio& audio, AdView& ads, bool android)
        : log_(&log), audio_(&audio), ads_(&ads), android_(android) {}

    // The engine whose scene says where sound files are.
    void attach(Engine& engine) { engine_ = &engine; }

    void on_show(const Node& n) override { shown_changed(n); }
    void on_hide(const Node& n) override { shown_changed(n); }
    void on_image(const ImageWidget& w, const Picture& p) override;
    void on_text(const TextWidget&, std::string_view) override { dirty_ = true; }
    void on_play(const AudioChannel& a) override;
    void on_stop(const AudioChannel& a) override;
    void on_pause(const AudioChannel& a) override;
    void on_volume(const AudioChannel& a, float v) override;
    void on_slider(const Slider& s, float v) override { value_changed(s.node(), &s, {v, 0, 0}); }
    void on_scroll(const ScrollView& s, float x, float y) override { value_changed(s.node(), &s, {x, y, 0}); }
    void on_scale(const Node& n, float x, float y, float z) override { value_changed(n, &n, {x, y, z}); }
    void on_log(LogLevel level, std::string_view text) override { log_->write(level, text); }
    void on_url(std::string_view url) override;
    void on_quit() override { quit_ = true; }
    void on_ad(std::string_view line) override;
    void on_stopped(std::string_view cls, std::string_view op, std::string_view reason) override;

    bool is_android() const override { return android_; }
    bool back_key_held() const override { return back_down_ || back_pressed_; }
    ScreenSize screen() const override { return screen_; }
    bool in_front() const override { return in_front_; }
    int local_date() const override;
    std::string pref_folder() const override { return pref_folder_; }
    AdDisplay* ad_display() override { return ads_; }
    RecordingStore* recordings() override { return recordings_; }
    VoiceInput* voice_input() override { return voice_; }
    void attach_voice(RecordingStore* recordings, VoiceInput* voice) { recordings_ = recordings, voice_ = voice; }

    // While the scene loads on another thread (as the main thread opens
    // the window), what would call SDL (sounds, links) waits; release runs
    // it, in order, on the main thread.
    void hold_sdl_calls() { holding_ = true; }
    void release_sdl_calls();

    void mark_dirty() { dirty_ = true; }
    // Whether something changed since the last call.
    bool take_dirty() { return std::exchange(dirty_, false); }
    void set_screen(ScreenSize size) { screen_ = size; }
    void set_in_front(bool in_front) { in_front_ = in_front; }
    void set_pref_folder(std::string folder) { pref_folder_ = std::move(folder); }
    // A press and release of the back key between two frames still counts
    // as held on the next frame.
    void set_back_key(bool down) {
        back_down_ = down;
        if (down) back_pressed_ = true;
    }
    void frame_done() { back_pressed_ = back_down_; }
    bool quit_requested() const { return quit_; }
    void request_quit() { quit_ = true; }

private:
    // The app sets some values on every frame (volumes, a quad's scale); the
    // window is redrawn only for a change that can be seen.
    void shown_changed(const Node& node);
    void value_changed(const Node& node, const void* what, std::array<float, 3> value);

    const StderrLog* log_;
    SdlAudio* audio_;
    AdView* ads_;
    Engine* engine_ = nullptr;
    RecordingStore* recordings_ = nullptr;
    VoiceInput* voice_ = nullptr;
    bool android_;
    bool holding_ = false;
    std::vector<std::function<void()>> held_;
    bool dirty_ = true;
    bool quit_ = false;
    bool back_down_ = false, back_pressed_ = false;
    ScreenSize screen_{1280, 720};
    bool in_front_ = true;
    std::string pref_folder_;
    std::unordered_map<const Node*, bool> shown_;
    std::unordered_map<const void*, std::array<float, 3>> values_;
    std::unordered_map<const ImageWidget*, const Picture*> pictures_;
    mutable std::time_t date_at_ = -1;  // the second date_ was worked out for
    mutable int date_ = 0;
};

}  // namespace kc
