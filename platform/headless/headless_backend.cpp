/*
 * Writes one trace line for each call the engine or the app makes on the platform, and answers
 * their questions from scripted values. The on_ methods build a line of a keyword, a node path or
 * text and the values, and pass it to line(), which escapes it. Floats go through shortest(), so a
 * trace shows the exact value. The scripted microphone and the ad queues hold what the script set
 * up until the app asks for it.
 */
#include "platform/headless/headless_backend.h"

#include "platform/format.h"
#include "platform/scene.h"

namespace kc {

// Nothing the app echoes (a link, a script's text) can start a line of its own.
void HeadlessBackend::line(std::string_view text) { *out_ << printable(text) << '\n'; }

// The number is kept because wall_seconds() derives the clock from it: frame 120 is 2 seconds
// after the start time.
void HeadlessBackend::on_frame(long long frame) {
    frame_ = frame;
    line("frame " + std::to_string(frame));
}
void HeadlessBackend::on_show(const Node& n) { line("show " + n.path()); }
void HeadlessBackend::on_hide(const Node& n) { line("hide " + n.path()); }
void HeadlessBackend::on_image(const ImageWidget& w, const Picture& p) { line("image " + w.path() + " " + p.name()); }
void HeadlessBackend::on_text(const TextWidget& w, std::string_view value) {
    line("text " + w.path() + " " + std::string(value));
}
// The trace says which channel plays; a recording of its sound plays
// instead, and a broken one adds its error line.
void HeadlessBackend::on_play(const AudioChannel& a) {
    line("play " + a.path());
    if (recordings_ && a.clip) recordings_->file_for(a.clip->name());
}

// The length asked for is only stored here; finish() applies it. Without a take, `problem` is
// written, so it must not be null.
bool ScriptedVoiceInput::start(float seconds, std::string* problem) {
    if (!take_) {
        *problem = kNoMicrophone;
        return false;
    }
    seconds_ = seconds;
    return true;
}

// The peak is that of the whole take, which is there from the start, not of a moving window.
float ScriptedVoiceInput::level() { return take_ ? peak_level(take_->samples, take_->samples.size()) : 0; }

Clip ScriptedVoiceInput::finish() {
    if (!take_) return {};
    Clip out = *take_;
    // A start(3) with a take at 16000 samples a second keeps at most 48000 samples. The cut is
    // made on a copy, so the scripted take stays whole for the next start().
    auto most = static_cast<std::size_t>(seconds_ * static_cast<float>(out.rate));
    if (out.samples.size() > most) out.samples.resize(most);
    return out;
}
void HeadlessBackend::on_stop(const AudioChannel& a) { line("stop " + a.path()); }
void HeadlessBackend::on_pause(const AudioChannel& a) { line("pause " + a.path()); }
void HeadlessBackend::on_volume(const AudioChannel& a, float v) { line("volume " + a.path() + " " + shortest(v)); }
void HeadlessBackend::on_slider(const Slider& s, float v) { line("slider " + s.path() + " " + shortest(v)); }
void HeadlessBackend::on_scroll(const ScrollView& s, float x, float y) {
    line("scroll " + s.path() + " " + shortest(x) + " " + shortest(y));
}
void HeadlessBackend::on_scale(const Node& n, float x, float y, float z) {
    line("scale " + n.path() + " " + shortest(x) + " " + shortest(y) + " " + shortest(z));
}
void HeadlessBackend::on_log(LogLevel level, std::string_view text) {
    line(std::string(level == LogLevel::info ? "log info " : "log error ") + std::string(text));
}
void HeadlessBackend::on_pref(std::string_view key, std::string_view value) {
    line("pref " + std::string(key) + " " + std::string(value));
}
void HeadlessBackend::on_url(std::string_view url) { line("url " + std::string(url)); }
void HeadlessBackend::on_quit() { line("quit"); }
void HeadlessBackend::on_ad(std::string_view text) { line("ad " + std::string(text)); }
// The text goes out with no keyword before it, unlike the other trace lines.
void HeadlessBackend::on_game(std::string_view text) { line(text); }
void HeadlessBackend::on_stopped(std::string_view cls, std::string_view op, std::string_view reason) {
    line("stopped " + std::string(cls) + "." + std::string(op) + ": " + std::string(reason));
}

void HeadlessBackend::script_ad(const std::string& format, AdOutcome outcome) {
    auto& waiting = ads_[format];
    // Dropping the oldest before adding keeps the queue from ever passing its limit.
    if (waiting.size() >= kScriptedAds) waiting.pop_front();
    waiting.push_back(std::move(outcome));
}

std::optional<AdOutcome> HeadlessBackend::next_ad_outcome(std::string_view format) {
    auto it = ads_.find(format);
    // A format with nothing scripted gets a default AdOutcome, so this backend never returns an
    // empty optional.
    if (it == ads_.end() || it->second.empty()) return AdOutcome{};
    AdOutcome outcome = std::move(it->second.front());
    it->second.pop_front();
    return outcome;
}

}  // namespace kc
