#include "app/shell/daily_limit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/shell/shell.h"
#include "platform/engine.h"
#include "platform/settings.h"

namespace kc {

namespace {

// The frame clock is single precision: a wait meant to end on a minute may
// end a hair before it.
constexpr double kSlack = 0.01;
constexpr int kFadeSteps = 8;
constexpr float kFadeStepSeconds = 0.5f;

void show(Node& node, bool shown) {
    if (node.shown() != shown) shown ? node.show() : node.hide();
}

}  // namespace

void dailyLimit::create() {
    const int today = ctx().backend().local_date();
    const int stored = settings::playedDate.read(ctx());
    last_ = ctx().time();
    front_ = ctx().backend().in_front();
    seen_date_ = today;
    if (stored != 0 && stored >= today) {
        // The same day, or the clock set back: the count goes on, on today's
        // date, so that a clock once set far ahead does not hold the day.
        date_ = today;
        counted_ = std::max(0, settings::playedSeconds.read(ctx()));
        saved_ = int(counted_);
        if (stored != today) carry_over();
    } else {
        new_day(today);
    }
    follow();
    plan();
}

void dailyLimit::tick() {
    const Backend& device = ctx().backend();
    if (device.in_front() != front_ || device.local_date() != seen_date_ || limit_seconds() != limit_) step();
}

double dailyLimit::limit_seconds() const {
    // read on every frame, through keys looked up once
    const int minutes = daily_minutes_.read(ctx());
    const int extra = extra_minutes_.read(ctx());
    if (minutes <= 0 || extra < 0) return std::numeric_limits<double>::infinity();
    return 60.0 * minutes + 60.0 * extra;
}

double dailyLimit::left() const { return std::max(0.0, limit_seconds() - counted_); }

void dailyLimit::step() {
    const double before = counted_;
    account();
    if (std::floor((counted_ + kSlack) / save_seconds) > std::floor((before + kSlack) / save_seconds) ||
        (saved_ < 0 && counted_ + kSlack >= save_seconds))
        save();
    follow();
    plan();
}

void dailyLimit::account() {
    const float now = ctx().time();
    if (front_ && !resting_) counted_ += double(now) - double(last_);
    last_ = now;
    front_ = ctx().backend().in_front();
    seen_date_ = ctx().backend().local_date();
    if (seen_date_ > date_) new_day(seen_date_);
    if (seen_date_ < date_) {
        date_ = seen_date_;
        carry_over();
    }
}

// The clock set back: the same count, kept at once on the earlier date.
void dailyLimit::carry_over() {
    saved_ = -1;
    save();
}

void dailyLimit::new_day(int date) {
    date_ = date;
    counted_ = 0;
    saved_ = -1;
    if (settings::extraMinutes.read(ctx()) != 0) settings::extraMinutes.write(ctx(), 0);
}

void dailyLimit::save() {
    const int seconds = int(std::lround(counted_));
    if (seconds == saved_) return;
    if (settings::playedDate.read(ctx()) != date_) settings::playedDate.write(ctx(), date_);
    settings::playedSeconds.write(ctx(), seconds);
    saved_ = seconds;
}

void dailyLimit::follow() {
    limit_ = limit_seconds();
    const double remaining = left();
    if (remaining <= kSlack) {
        if (!resting_) go_to_rest();
        return;
    }
    if (resting_) wake();
    show(*sign, remaining <= sign_seconds + kSlack);
}

// The next moment something is due: the count kept, the sign, the end, or
// on the goodnight screen a look at the date (left on overnight, it wakes in
// the morning). Out of front nothing is; the tick sees the app come back.
void dailyLimit::plan() {
    const std::uint64_t id = ++plan_;
    if (!front_) return;
    double next = save_seconds - std::fmod(counted_ + kSlack, save_seconds) + kSlack;
    const double remaining = left();
    if (resting_) next = save_seconds;
    else if (remaining > sign_seconds) next = std::min(next, remaining - sign_seconds);
    else next = std::min(next, remaining);
    ctx().wait(*this, float(std::max(next, 0.0)), "count", [this, id] {
        if (id == plan_) step();
    });
}

void dailyLimit::go_to_rest() {
    resting_ = true;
    save();
    show(*sign, false);
    show(*choice, false);
    rest->show();
    ctx().engine().hold_presses_under(&*rest);
    // The music's own controller would set its volume back on every frame.
    AudioChannel& channel = *music;
    music_was_playing_ = channel.state() == PlayState::playing;
    music_volume_ = channel.volume();
    channel.node().hide();
    fade(1);
    ctx().wait(*this, goodnight_after, "goodnight", [this] {
        if (resting_) goodnight->play();
    });
}

void dailyLimit::fade(int step) {
    if (!resting_) return;
    AudioChannel& channel = *music;
    channel.set_volume(music_volume_ * float(kFadeSteps - step) / float(kFadeSteps));
    if (step == kFadeSteps) {
        channel.pause();
        return;
    }
    ctx().wait(*this, kFadeStepSeconds, "fade", [this, step] { fade(step + 1); });
}

void dailyLimit::wake() {
    resting_ = false;
    last_ = ctx().time();
    show(*choice, false);
    rest->hide();
    ctx().engine().hold_presses_under(nullptr);
    AudioChannel& channel = *music;
    channel.node().show();
    if (music_was_playing_) channel.play();
}

void dailyLimit::offer() {
    if (resting_) choice->show();
}

void dailyLimit::more_time() {
    if (!resting_) return;
    settings::extraMinutes.write(ctx(), std::max(0, settings::extraMinutes.read(ctx())) + extra_minutes);
    step();
}

void dailyLimit::lift_for_today() {
    if (!resting_) return;
    settings::extraMinutes.write(ctx(), -1);
    step();
}

void dailyLimit::close_choice() { show(*choice, false); }

void dailyLimit::register_class(ClassRegistry& classes) {
    classes.add(ClassBuilder<dailyLimit>("dailyLimit")
                    .field("rest", &dailyLimit::rest)
                    .field("sign", &dailyLimit::sign)
                    .field("choice", &dailyLimit::choice)
                    .field("music", &dailyLimit::music)
                    .field("goodnight", &dailyLimit::goodnight)
                    .op("offer", &dailyLimit::offer)
                    .op("more_time", &dailyLimit::more_time)
                    .op("lift_for_today", &dailyLimit::lift_for_today)
                    .op("close_choice", &dailyLimit::close_choice)
                    .build());
}

void register_daily_limit(ClassRegistry& classes) { dailyLimit::register_class(classes); }

}  // namespace kc
