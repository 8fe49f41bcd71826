// The grown-ups' gate: a button that only a grown-up may use asks the gate
// first, and its own operation runs only once the question is answered.
//
// The question is a three-digit number written in words ("Tap the number
// three hundred and forty-seven"), typed on a pad of ten digit keys that are
// shuffled for every question. A reader of nine reads it at a glance; a
// child who cannot read has one chance in a thousand a try. Every question
// differs from the one before. A wrong answer says so, with the tries left,
// and asks a new question; three wrong answers since the last right one
// close the gate, and it then stays shut for a minute, then five, then
// fifteen when it shuts again before a right answer, so that tapping on and
// on does not add up to a way through. A right answer typed within a few
// seconds of its question, faster than a grown-up reads it, is asked once
// more. The wrong answers and the shutting are kept in the preference store
// and timed by the wall clock: a restart does not open the gate. A mistyped
// digit can be taken back before the third one is typed.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "platform/controller.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace kc {

class parentalGate : public Controller {
public:
    static constexpr int digits = 3;
    static constexpr int tries = 3;
    // How long the gate stays shut the first, second and later times in a row.
    static constexpr std::array<int, 3> lock_seconds = {60, 5 * 60, 15 * 60};
    // A right answer sooner than this after its question asks one more.
    static constexpr float quick_seconds = 3;

    Ref<Node> screen;     // the gate, drawn over everything
    Ref<Node> question;   // a text: the question, or why the gate is shut
    Ref<Node> entry;      // a text: the digits typed so far
    Ref<Node> notice;     // a text: that the last answer was wrong, and the tries left
    Ref<Node> pad;        // holds the keys; hidden while the gate is shut
    RefArray<Node> keys;  // ten keys, each a text showing its digit

    void create() override;

    // A guarded button calls this with the path of a hidden node whose
    // button holds the operation to run once the gate is passed.
    void ask(const std::string& action);
    // Key `key` (0 to 9) of the pad was pressed.
    void press(float key);
    // Takes back the last digit typed.
    void erase();
    // The gate's close button: nothing runs.
    void close();

    // The number asked now (100 to 999), 0 when no question is open.
    int asked() const { return answer_; }

    // "three hundred and forty-seven"
    static std::string number_in_words(int n);

    static void register_class(ClassRegistry& classes);

private:
    void new_question();
    void show_entry();
    void say_wrong();
    void clear_notice();
    void run_action();
    bool locked();
    void lock();
    // The wall clock, in the store's seconds since 1 January 2025 UTC.
    std::int64_t wall_now() const;

    std::mt19937 random_;
    std::string action_;
    int answer_ = 0, previous_ = 0;
    int key_digit_[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::string typed_;
    bool noticed_ = false;  // the notice says something
    float asked_at_ = 0;    // by the frame clock
    bool quick_ = false;    // the last right answer came too soon: one more question
};

}  // namespace kc
