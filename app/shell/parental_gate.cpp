#include "app/shell/parental_gate.h"

#include <utility>

#include "app/shell/shell.h"
#include "platform/engine.h"

namespace kc {

namespace {

void say(Node& node, const std::string& text) {
    if (!node.text) throw Stop(node.path() + " has no text");
    node.text->set(text);
}

}  // namespace

std::string parentalGate::number_in_words(int n) {
    static const char* const ones[] = {"zero",    "one",     "two",       "three",    "four",
                                       "five",    "six",     "seven",     "eight",    "nine",
                                       "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                       "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char* const tens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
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

bool parentalGate::locked() const { return ctx().time() < locked_until_; }

void parentalGate::ask(const std::string& action) {
    action_ = action;
    screen->show();
    clear_notice();
    if (locked()) {
        answer_ = 0;
        pad->hide();
        say(*question, "Too many wrong answers. Please try again in a minute.");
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
    for (int i = 9; i > 0; --i) std::swap(key_digit_[i], key_digit_[random_() % unsigned(i + 1)]);
    typed_.clear();
    say(*question, "Tap the number " + number_in_words(answer_));
    for (int k = 0; k < 10; ++k) say(keys[k], std::to_string(key_digit_[k]));
    show_entry();
}

void parentalGate::show_entry() {
    std::string shown;
    for (int i = 0; i < digits; ++i) {
        if (i) shown += ' ';
        shown += i < int(typed_.size()) ? typed_[std::size_t(i)] : '_';
    }
    say(*entry, shown);
}

// The notice is written only when it has something to say or to take
// back, so a gate answered right the first time traces as it always did.
void parentalGate::say_wrong() {
    int left = tries - wrong_;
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
    int k = int(key);
    if (k < 0 || k > 9 || float(k) != key) throw Stop("no key " + std::to_string(key) + " on the pad");
    typed_ += char('0' + key_digit_[k]);
    show_entry();
    if (int(typed_.size()) < digits) return;
    if (std::stoi(typed_) == answer_) {
        wrong_ = 0;
        run_action();
        return;
    }
    if (++wrong_ < tries) {
        new_question();
        say_wrong();
        return;
    }
    wrong_ = 0;
    locked_until_ = ctx().time() + lock_seconds;
    close();
}

void parentalGate::close() {
    answer_ = 0;
    action_.clear();
    screen->hide();
}

void parentalGate::run_action() {
    std::string path = std::exchange(action_, std::string());
    close();
    Engine& engine = ctx().engine();
    Node* node = engine.scene().find(path);
    if (!node || !node->button || !node->button->click.valid())
        throw Stop("no button to run at \"" + path + "\"");
    const Binding& b = node->button->click;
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
