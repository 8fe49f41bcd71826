/*
 * Stands between a button and what it does: a number is asked in words and must be typed on a pad
 * whose digits are shuffled. The path of the guarded button comes in through ask, press collects
 * the digits and judges them, and run_action finally calls that button's own click binding. Wrong
 * answers, the number of locks and the lock's end are kept in the preferences, so closing the gate
 * doesn't reset them. An answer_ of 0 means that no question is open, and the pad's operations
 * then do nothing.
 */
#include "app/shell/parental_gate.h"

#include <algorithm>
#include <utility>

#include "app/shell/shell.h"
#include "platform/engine.h"
#include "platform/settings.h"

namespace kc {

namespace {

void say(Node& node, const std::string& text) {
    if (!node.text) throw Stop(node.path() + " has no text");
    node.text->set(text);
}

}  // namespace

// Works for 0 to 999: 342 gives "three hundred and forty-two", 300 "three hundred" and 40 "forty".
std::string parentalGate::number_in_words(int n) {
    static const char* const ones[] = {"zero",     "one",     "two",     "three",     "four",     "five",    "six",
                                       "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
                                       "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    // The first two entries are blank because numbers below 20 come from ones.
    static const char* const tens[] = {"",      "",      "twenty",  "thirty", "forty",
                                       "fifty", "sixty", "seventy", "eighty", "ninety"};
    auto below_hundred = [&](int v) -> std::string {
        if (v < 20) return ones[v];
        return std::string(tens[v / 10]) + (v % 10 ? std::string("-") + ones[v % 10] : "");
    };
    if (n < 100) return below_hundred(n);
    std::string out = std::string(ones[n / 100]) + " hundred";
    if (n % 100) out += " and " + below_hundred(n % 100);
    return out;
}

void parentalGate::create() {
    // The headless runner asks the same questions on every run, so that a
    // script can answer them; the window asks new ones every time.
    if (ctx().backend().deterministic()) random_.seed(20261230);
    else random_.seed(std::random_device{}());
}

std::int64_t parentalGate::wall_now() const {
    constexpr std::int64_t store_epoch = 1735689600;  // 1 January 2025, 00:00 UTC
    // Counting from a recent date keeps the lock's end small enough for the int that the setting
    // stores.
    return ctx().backend().wall_seconds() - store_epoch;
}

// The lock's end is read afresh each time, so a lock taken before a restart
// holds after it. A wall clock set back leaves an end too far off: it is
// taken as the longest shutting from now.
bool parentalGate::locked() {
    PrefStore& prefs = ctx().prefs();
    std::int64_t now = wall_now(), until = settings::gate_shut_until.read(prefs);
    if (until <= now) return false;
    // The shortened end is stored, so the wait runs down from here instead of starting afresh at
    // each call.
    if (until - now > lock_seconds.back()) settings::gate_shut_until.write(prefs, int(now + lock_seconds.back()));
    return true;
}

void parentalGate::lock() {
    PrefStore& prefs = ctx().prefs();
    int locks = std::max(0, settings::gate_locks.read(prefs));
    // Each further lock takes the next entry, and once the list runs out the last one repeats. The
    // stored count is held at zero or more above, so it can't index before the list.
    int seconds = lock_seconds[std::size_t(std::min(locks, int(lock_seconds.size()) - 1))];
    // The wrong answers start again from zero, giving a full set of tries once the lock has run
    // out.
    settings::gate_wrong.write(prefs, 0);
    settings::gate_locks.write(prefs, std::min(locks + 1, 1000));
    settings::gate_shut_until.write(prefs, int(wall_now() + seconds));
}

void parentalGate::ask(const std::string& action) {
    action_ = action;
    screen->show();
    clear_notice();
    // Reset with each ask, so the extra question for a fast answer can come once per opening.
    quick_ = false;
    if (locked()) {
        // No answer is 0, as they start at 100, so this makes press and erase ignore input while
        // the waiting text is up.
        answer_ = 0;
        pad->hide();
        std::int64_t left = settings::gate_shut_until.read(ctx().prefs()) - wall_now();
        // Rounded up, so the wait is never understated: 61 seconds left read as two minutes, 60 as
        // "a minute".
        int minutes = int((left + 59) / 60);
        say(*question, "Too many wrong answers. Please try again in " +
                           (minutes <= 1 ? std::string("a minute") : number_in_words(minutes) + " minutes") + ".");
        say(*entry, "");
        return;
    }
    pad->show();
    new_question();
}

void parentalGate::new_question() {
    // Plain modulo draws rather than the standard distributions, whose
    // results differ between standard libraries: a scripted answer holds on
    // every build.
    do answer_ = 100 + int(random_() % 900);
    while (answer_ == previous_);
    previous_ = answer_;
    // A Fisher-Yates shuffle: each place from the last down swaps with itself or an earlier one.
    // Swapping only moves digits about, so none is lost or doubled.
    for (int i = 9; i > 0; --i) std::swap(key_digit_[i], key_digit_[random_() % unsigned(i + 1)]);
    typed_.clear();
    // Each question has its own start time, from which press tells whether the answer came too
    // fast.
    asked_at_ = ctx().time();
    say(*question, "Tap the number " + number_in_words(answer_));
    for (int k = 0; k < 10; ++k) say(keys[k], std::to_string(key_digit_[k]));
    show_entry();
}

void parentalGate::show_entry() {
    std::string shown;
    for (int i = 0; i < digits; ++i) {
        if (i) shown += ' ';
        // Places not yet typed show as underscores: with three digits, "47" reads "4 7 _".
        shown += i < int(typed_.size()) ? typed_[std::size_t(i)] : '_';
    }
    say(*entry, shown);
}

// The notice is written only when it has something to say or to take
// back, so a gate answered right the first time traces as it always did.
void parentalGate::say_wrong() {
    // Reads the stored count, so press must write the new one first. At least one try is left
    // here, since the last wrong answer locks instead.
    int left = tries - settings::gate_wrong.read(ctx().prefs());
    say(*notice, "Not quite, try again (" + number_in_words(left) + (left == 1 ? " try" : " tries") + " left)");
    noticed_ = true;
}

void parentalGate::clear_notice() {
    if (!noticed_) return;
    say(*notice, "");
    noticed_ = false;
}

void parentalGate::erase() {
    if (answer_ == 0 || !screen->shown() || typed_.empty()) return;
    typed_.pop_back();
    show_entry();
}

void parentalGate::press(float key) {
    if (answer_ == 0 || !screen->shown()) return;
    // The argument is the key's place on the pad, not its digit. A fraction such as 2.5 becomes 2
    // and is caught by the comparison with the original.
    int k = int(key);
    if (k < 0 || k > 9 || float(k) != key) throw Stop("no key " + std::to_string(key) + " on the pad");
    // If the key at place 3 shows 7, pressing it adds "7".
    typed_ += char('0' + key_digit_[k]);
    show_entry();
    if (int(typed_.size()) < digits) return;
    PrefStore& prefs = ctx().prefs();
    if (std::stoi(typed_) == answer_) {
        // A right answer given too soon earns one more question. With quick_ set, the next right
        // answer passes at any speed, and a wrong one in between doesn't clear it.
        if (!quick_ && ctx().time() - asked_at_ < quick_seconds) {
            quick_ = true;
            new_question();
            say(*notice, "One more, to be sure");
            noticed_ = true;
            return;
        }
        // Passing clears both counts, so the next lock is again the shortest in order, the list's
        // first entry.
        settings::gate_wrong.write(prefs, 0);
        settings::gate_locks.write(prefs, 0);
        run_action();
        return;
    }
    int wrong = std::max(0, settings::gate_wrong.read(prefs)) + 1;
    if (wrong < tries) {
        settings::gate_wrong.write(prefs, wrong);
        new_question();
        say_wrong();
        return;
    }
    // The gate closes at once, and the next ask shows how long to wait.
    lock();
    close();
}

void parentalGate::close() {
    answer_ = 0;
    action_.clear();
    screen->hide();
}

void parentalGate::run_action() {
    // The path is taken out first because close clears action_. Closing before the call lets the
    // action open the gate again without being shut by this one.
    std::string path = std::exchange(action_, std::string());
    close();
    Engine& engine = ctx().engine();
    Node* node = engine.scene().find(path);
    // The path is looked up only now, so a button that has gone from the scene since ask stops
    // here with its path.
    if (!node || !node->button || !node->button->click.valid()) throw Stop("no button to run at \"" + path + "\"");
    const Binding& b = node->button->click;
    // Only what the binding carries is filled in, so the operation gets the same argument the
    // button itself was given.
    OpArg arg;
    if (b.text) arg.text = *b.text;
    if (b.number) arg.number = *b.number;
    engine.call(*b.target, b.op, arg);
}

void parentalGate::register_class(ClassRegistry& classes) {
    classes.add(ClassBuilder<parentalGate>("parentalGate")
                    .field("screen", &parentalGate::screen)
                    .field("question", &parentalGate::question)
                    .field("entry", &parentalGate::entry)
                    .field("notice", &parentalGate::notice)
                    .field("pad", &parentalGate::pad)
                    .field("keys", &parentalGate::keys)
                    .op("ask", &parentalGate::ask)
                    .op("press", &parentalGate::press)
                    .op("erase", &parentalGate::erase)
                    .op("close", &parentalGate::close)
                    .build());
}

void register_parental_gate(ClassRegistry& classes) { parentalGate::register_class(classes); }

}  // namespace kc
