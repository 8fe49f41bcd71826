/*
 * Receives what the scene and engine report and turns it into redraws, sound and log lines. The
 * change callbacks remember the last value seen and call mark_dirty() only when a new one can
 * show. While holding_ is set, sound and link calls are queued in held_, and release_sdl_calls()
 * later runs them in the order they came.
 */
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <ctime>
#include <string>

#include "platform/engine.h"

namespace kc {

namespace {

// Leaves the node's own state out, since that is what has just changed when shown_changed() asks.
// A root counts as having an active parent.
bool parent_active(const Node& node) { return !node.parent() || node.parent()->active(); }

}  // namespace

// Asked on every frame (the daily limit, the log of what was explored): the
// calendar is worked out again only when the second has changed.
int SdlBackend::local_date() const {
    std::time_t now = std::time(nullptr);
    if (now == date_at_) return date_;
    std::tm local{};
    // Packs the date into one number that sorts by calendar: tm_year 124, tm_mon 2 and tm_mday 5
    // give 20240305.
    date_ = localtime_r(&now, &local) ? (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday
                                      : 19700101;
    date_at_ = now;
    return date_;
}

void SdlBackend::shown_changed(const Node& node) {
    // A node seen for the first time counts as changed.
    auto [it, added] = shown_.try_emplace(&node, node.shown());
    bool changed = added || it->second != node.shown();
    it->second = node.shown();
    if (changed && parent_active(node)) mark_dirty();
}

void SdlBackend::value_changed(const Node& node, const void* what, std::array<float, 3> value) {
    // Keyed by `what` rather than by node, so several values of one node are tracked apart.
    auto [it, added] = values_.try_emplace(what, value);
    bool changed = added || it->second != value;
    it->second = value;
    if (changed && node.active()) mark_dirty();
}

void SdlBackend::on_image(const ImageWidget& widget, const Picture& picture) {
    auto [it, added] = pictures_.try_emplace(&widget, &picture);
    // Pictures are compared by address, not by content.
    bool changed = added || it->second != &picture;
    it->second = &picture;
    if (changed && widget.node().active()) mark_dirty();
}

void SdlBackend::release_sdl_calls() {
    // Cleared first, or each call would queue itself again instead of running.
    holding_ = false;
    for (auto& call : std::exchange(held_, {})) call();
}

void SdlBackend::on_play(const AudioChannel& a) {
    // The channel is captured by reference and must live until the release. The base folder is
    // looked up only when the call really runs.
    if (holding_) return held_.push_back([this, &a] { on_play(a); });
    audio_->play(a, engine_ && engine_->loaded() ? engine_->scene().base_dir : ".", recordings_);
}

void SdlBackend::on_stop(const AudioChannel& a) {
    if (holding_) return held_.push_back([this, &a] { on_stop(a); });
    audio_->stop(a);
}

void SdlBackend::on_pause(const AudioChannel& a) {
    if (holding_) return held_.push_back([this, &a] { on_pause(a); });
    audio_->pause(a);
}

void SdlBackend::on_volume(const AudioChannel& a, float v) {
    if (holding_) return held_.push_back([this, &a, v] { on_volume(a, v); });
    audio_->set_volume(a, v);
}

void SdlBackend::on_url(std::string_view url) {
    // Copied because a held call may run after the viewed text is gone.
    std::string link(url);
    if (holding_) return held_.push_back([this, link] { on_url(link); });
    log_->info("opening " + link);
    if (SDL_OpenURL(link.c_str()) != 0) log_->error("cannot open " + link + ": " + SDL_GetError());
}

void SdlBackend::on_ad(std::string_view line) {
    log_->info("ad " + std::string(line));
    mark_dirty();
}

void SdlBackend::on_stopped(std::string_view cls, std::string_view op, std::string_view reason) {
    log_->error("stopped " + std::string(cls) + "." + std::string(op) + ": " + std::string(reason));
}

}  // namespace kc
