// The daily time limit: the time the app is in front and shown is counted
// (by the frame clock, which only goes forward), day by local date. A
// minute before the day's limit a small sign shows; at the limit the
// goodnight screen covers everything and holds back every press but its
// grown-ups' button, and the music fades out. Through the gate a grown-up
// gives ten more minutes or lifts the limit for the rest of the day.
//
// The count is kept in the preference store once a minute of counted time,
// so a kill loses less than a minute and a restart on the same date goes
// on from it. A date later than the counted one starts a new day; an
// earlier one (the clock set back) carries the count over to that date, so
// it gives no extra time, and the day after it is a new day again.
#pragma once

#include <cstdint>

#include "platform/controller.h"
#include "platform/ref.h"
#include "platform/registry.h"
#include "platform/settings.h"

namespace kc {

class dailyLimit : public Controller {
public:
    static constexpr int extra_minutes = 10;   // what "10 more minutes" adds
    static constexpr float sign_seconds = 60;  // the sign shows this long before the end
    static constexpr float save_seconds = 60;  // the count is kept at every such step
    // The goodnight is said after this, when a card's voice (at most 3 s) is over.
    static constexpr float goodnight_after = 3;

    Ref<Node> rest;               // the goodnight screen
    Ref<Node> sign;               // the small sign that time is nearly up
    Ref<Node> choice;             // on the goodnight screen, shown once the gate is passed
    Ref<AudioChannel> music;      // the background music, which fades out
    Ref<AudioChannel> goodnight;  // "Time to rest. See you tomorrow!"

    void create() override;
    // Only follows the device (in front or not, the date); the counting
    // itself runs in timed waits, so a skipped frame loses nothing.
    static constexpr bool pure_tick = true;
    void tick() override;

    // The grown-ups' button of the goodnight screen, run by the gate.
    void offer();
    void more_time();
    void lift_for_today();
    void close_choice();

    // Seconds counted today, and those left (infinity: no limit today).
    double counted() const { return counted_; }
    double left() const;
    double limit_seconds() const;

    static void register_class(ClassRegistry& classes);

private:
    void step();
    void account();
    void new_day(int date);
    void carry_over();
    void save();
    void follow();
    void plan();
    void go_to_rest();
    void wake();
    void fade(int step);

    double counted_ = 0;
    int saved_ = -1;     // the seconds last written
    int date_ = 0;       // the day counted
    int seen_date_ = 0;  // the device's date at the last accounting
    double limit_ = 0;   // the limit the sign and the screen follow
    float last_ = 0;     // the clock at the last accounting
    bool front_ = true;  // in front since then
    bool resting_ = false;
    bool music_was_playing_ = false;
    float music_volume_ = 1;
    std::uint64_t plan_ = 0;  // only the newest planned wait acts
    settings::Cached<int> daily_minutes_{settings::dailyMinutes}, extra_minutes_{settings::extraMinutes};
};

}  // namespace kc
