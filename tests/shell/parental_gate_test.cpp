// The grown-ups' gate in front of a link and a quit button: nothing behind
// it runs until the question is answered, and then it runs as it would have.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "app/shell/parental_gate.h"
#include "app/shell/shell.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

// Each guarded button passes parentalGate.ask the path of its hidden child "then", whose own
// button holds the operation to run after a right answer. A key's argument is its position on the
// pad, not its digit: the digit is the text that the gate writes on it, so the rig has to read the
// labels before it can type.
std::string gate_scene() {
    std::string keys;
    for (int k = 0; k < 10; ++k)
        keys += std::string(k ? "," : "") + R"({"name": "key)" + std::to_string(k) +
                R"(", "text": "?", "button": {"call": "parentalGate.press", "arg": )" + std::to_string(k) + "}}";
    return R"({"nodes": [
      {"name": "utilities", "controllers": [{"class": "fb", "fields": {"facebook_link": "https://example.org/page"}},
                                            {"class": "quit", "fields": {}}]},
      {"name": "facebook", "button": {"call": "parentalGate.ask", "arg": "facebook/then"},
       "children": [{"name": "then", "shown": false, "button": {"call": "fb.facebook"}}]},
      {"name": "quit", "button": {"call": "parentalGate.ask", "arg": "quit/then"},
       "children": [{"name": "then", "shown": false, "button": {"call": "quit.quiting"}}]},
      {"name": "gate", "shown": false,
       "controllers": [{"class": "parentalGate", "fields": {
          "screen": "gate", "question": "gate/question", "entry": "gate/entry", "notice": "gate/notice",
          "pad": "gate/pad",
          "keys": ["gate/pad/key0", "gate/pad/key1", "gate/pad/key2", "gate/pad/key3", "gate/pad/key4",
                   "gate/pad/key5", "gate/pad/key6", "gate/pad/key7", "gate/pad/key8", "gate/pad/key9"]}}],
       "children": [
          {"name": "question", "text": "?"}, {"name": "entry", "text": "?"}, {"name": "notice", "text": ""},
          {"name": "pad", "children": [)" +
           keys + R"(, {"name": "erase", "button": {"call": "parentalGate.erase"}}]},
          {"name": "close", "button": {"call": "parentalGate.close"}}]}
    ]})";
}

// Reads a number such as "three hundred and forty-seven" back.
int read_number(const std::string& words) {
    static const std::map<std::string, int> value = {
        {"one", 1},       {"two", 2},       {"three", 3},    {"four", 4},     {"five", 5},       {"six", 6},
        {"seven", 7},     {"eight", 8},     {"nine", 9},     {"ten", 10},     {"eleven", 11},    {"twelve", 12},
        {"thirteen", 13}, {"fourteen", 14}, {"fifteen", 15}, {"sixteen", 16}, {"seventeen", 17}, {"eighteen", 18},
        {"nineteen", 19}, {"twenty", 20},   {"thirty", 30},  {"forty", 40},   {"fifty", 50},     {"sixty", 60},
        {"seventy", 70},  {"eighty", 80},   {"ninety", 90}};
    std::string spaced = words;
    std::replace(spaced.begin(), spaced.end(), '-', ' ');
    std::istringstream in(spaced);
    // "hundred" multiplies what came before it, and other words add: "three hundred and
    // forty-seven" goes 3, 300, 340, 347. An unknown word makes at() throw, and an empty text
    // gives 0.
    int total = 0;
    for (std::string w; in >> w;) {
        if (w == "and") continue;
        if (w == "hundred") total *= 100;
        else total += value.at(w);
    }
    return total;
}

// The program on a headless backend, pressed like a grown-up who reads the
// screen: the question and the keys' digits come from the trace.
class GateRig {
public:
    GateRig() : GateRig(own_prefs_) {}
    // A start of the program on a store that another start left, `later`
    // seconds by the wall clock after the first start.
    explicit GateRig(PrefStore& prefs, std::int64_t later = 0) : backend_(trace_), engine_(backend_, prefs, classes()) {
        // The clock is set before the scene loads, so the gate sees this start's time from its
        // first moment. A negative `later` is a clock set back.
        backend_.set_wall_clock(start_ + later);
        engine_.load_text(gate_scene(), "gate.json");
        engine_.run_frame();
        // Empties the trace of start-up lines, so that the first click returns just its own.
        seen_ = take();
    }

    static const ClassRegistry& classes() { return classes_of<register_screen_utilities, register_parental_gate>(); }

    // Returns the lines printed since the last call and empties the trace. On the way it remembers
    // the latest question and which key carries which digit, so asked() and type() depend on the
    // trace passing through here.
    std::vector<std::string> take() {
        std::vector<std::string> lines;
        std::istringstream in(trace_.str());
        for (std::string l; std::getline(in, l);) {
            lines.push_back(l);
            if (l.rfind("text gate/question ", 0) == 0) question_ = l.substr(19);
            // The key's name starts at character 14, after "text gate/pad/". From "text
            // gate/pad/key3 7" this stores key3 under 7.
            if (l.rfind("text gate/pad/key", 0) == 0)
                key_of_digit_[l.back() - '0'] = l.substr(14, l.find(' ', 14) - 14);
        }
        trace_.str("");
        return lines;
    }
    std::vector<std::string> click(const std::string& path) {
        // A click the engine turns down gives one made-up line, which tells it apart from a click
        // that was accepted and printed nothing. The path must name a node of the scene, as the
        // result of find is dereferenced unchecked.
        if (!engine_.click(*engine_.scene().find(path))) return {"ignored click " + path};
        return take();
    }
    std::vector<std::string> type(int number) { return type(std::to_string(number)); }
    std::vector<std::string> type(const std::string& digits) {
        std::vector<std::string> lines;
        for (char d : digits) {
            // The key is looked up digit by digit, because the digit that completes an answer can
            // bring a new question with shuffled keys; click() has read the new labels by then.
            auto l = click("gate/pad/" + key_of_digit_.at(d - '0'));
            lines.insert(lines.end(), l.begin(), l.end());
        }
        return lines;
    }
    int asked() const {
        // Any other text, such as the notice that the gate is shut, counts as no question and
        // gives 0.
        const std::string prefix = "Tap the number ";
        if (question_.rfind(prefix, 0) != 0) return 0;
        return read_number(question_.substr(prefix.size()));
    }
    // A grown-up reads the question before typing the answer.
    std::vector<std::string> answer() {
        // Without this wait a right answer to a first question would bring one more question
        // instead of running the operation.
        wait(parentalGate::quick_seconds);
        return type(asked());
    }
    // One more than the number asked, so 347 is answered with 348; 999 becomes 998 to stay at
    // three digits. It needs an open question and does not wait, as a wrong answer counts at any
    // speed.
    std::vector<std::string> answer_wrong() { return type(asked() == 999 ? 998 : asked() + 1); }
    void wait(float seconds) {
        // Runs frames until the engine's time has moved far enough. The lines printed meanwhile
        // are dropped, though a question or key label among them is still remembered.
        float until = engine_.ctx().time() + seconds;
        while (engine_.ctx().time() < until) engine_.run_frame();
        take();
    }
    bool gate_open() { return engine_.scene().find("gate")->shown(); }
    const std::string& question() const { return question_; }
    Engine& engine() { return engine_; }

private:
    static constexpr std::int64_t start_ = 1798761600;
    MemoryPrefs own_prefs_;
    // Has to stay above backend_, which is built on it, as engine_ is built on backend_: members
    // are constructed in the order of declaration.
    std::ostringstream trace_;
    HeadlessBackend backend_;
    Engine engine_;
    std::vector<std::string> seen_;
    std::string question_;
    std::map<int, std::string> key_of_digit_;
};

bool has_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// The fixed cases pin the "and" and the hyphen, which read_number skips over. The loop then reads
// back each number from 100 to 999, so no two can share their words.
TEST(ParentalGate, WritesNumbersInWords) {
    const std::pair<int, const char*> cases[] = {
        {100, "one hundred"},           {105, "one hundred and five"},          {115, "one hundred and fifteen"},
        {240, "two hundred and forty"}, {347, "three hundred and forty-seven"}, {999, "nine hundred and ninety-nine"},
    };
    for (auto [n, words] : cases) EXPECT_EQ(parentalGate::number_in_words(n), words);
    for (int n = 100; n < 1000; ++n) ASSERT_EQ(read_number(parentalGate::number_in_words(n)), n);
}

TEST(ParentalGate, AsksANewThreeDigitQuestionEveryTimeOverShuffledKeys) {
    GateRig rig;
    int previous = 0;
    std::set<int> numbers;
    std::set<std::string> pads;
    for (int i = 0; i < 300; ++i) {
        auto lines = rig.click("facebook");
        ASSERT_TRUE(contains(lines, "show gate"));
        int n = rig.asked();
        ASSERT_GE(n, 100);
        ASSERT_LE(n, 999);
        ASSERT_NE(n, previous) << "the same question twice in a row";
        previous = n;
        numbers.insert(n);
        std::string pad;
        // Collects the digits in key order, so the string is the pad's layout. Sorted, it must be
        // the ten digits, which rules out a digit that is missing or used twice.
        for (int k = 0; k < 10; ++k)
            for (auto& l : lines)
                if (l.rfind("text gate/pad/key" + std::to_string(k) + " ", 0) == 0) pad += l.back();
        std::string sorted = pad;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, "0123456789") << "each digit on one key";
        pads.insert(pad);
        EXPECT_TRUE(contains(lines, "text gate/entry _ _ _"));
        rig.click("gate/close");
    }
    // Both limits leave room for chance. 300 even draws from 900 numbers give about 255 different
    // ones, and ten keys have over three million orders, so repeated layouts should be rare.
    EXPECT_GT(numbers.size(), 200u);
    EXPECT_GT(pads.size(), 250u);
}

TEST(ParentalGate, RunsTheGuardedOperationOnlyAfterTheRightAnswer) {
    GateRig rig;
    auto asked = rig.click("facebook");
    EXPECT_FALSE(has_prefix(asked, "url"));
    EXPECT_TRUE(rig.gate_open());
    auto answered = rig.answer();
    // The guarded operation's line is the last one, after the gate has been hidden.
    EXPECT_EQ(answered.back(), "url https://example.org/page");
    EXPECT_TRUE(contains(answered, "hide gate"));
    EXPECT_FALSE(rig.gate_open());
    // The pass is spent: the next press asks again.
    EXPECT_FALSE(has_prefix(rig.click("facebook"), "url"));
    EXPECT_TRUE(rig.gate_open());
    EXPECT_FALSE(contains(rig.answer(), "quit"));
    EXPECT_TRUE(contains(rig.click("quit"), "show gate"));
    EXPECT_EQ(rig.answer().back(), "quit");
}

TEST(ParentalGate, ClosingOrPressingTheKeysAfterwardsRunsNothing) {
    GateRig rig;
    rig.click("facebook");
    int asked = rig.asked();
    EXPECT_TRUE(contains(rig.click("gate/close"), "hide gate"));
    // A key's operation reached on a closed gate does nothing.
    Controller& gate = *rig.engine().find_one("parentalGate");
    // Calls the operation directly, because a click on a key of the hidden gate would be turned
    // down before reaching it. The empty trace shows that press itself checks for an open gate.
    rig.engine().call(gate, gate.def().op_index("press"), OpArg{"", 0});
    EXPECT_TRUE(rig.take().empty());
    rig.click("facebook");
    EXPECT_NE(rig.asked(), asked);
    EXPECT_FALSE(has_prefix(rig.answer_wrong(), "url"));
}

// The first wrong answer is given before the gate is closed and reopened, the second and third
// after it. The third shuts the gate, so closing it does not clear the count. While it is shut the
// pad is hidden, and a key click is ignored.
TEST(ParentalGate, AWrongAnswerAsksAgainAndTheThirdClosesTheGateForAMinute) {
    GateRig rig;
    rig.click("facebook");
    int first = rig.asked();
    auto wrong = rig.answer_wrong();
    EXPECT_FALSE(has_prefix(wrong, "url"));
    EXPECT_TRUE(rig.gate_open());
    EXPECT_NE(rig.asked(), first) << "a wrong answer brings a new question";
    EXPECT_TRUE(contains(wrong, "text gate/entry _ _ _"));
    // Wrong answers add up across openings until a right one.
    rig.click("gate/close");
    rig.click("facebook");
    rig.answer_wrong();
    auto third = rig.answer_wrong();
    EXPECT_TRUE(contains(third, "hide gate"));
    EXPECT_FALSE(has_prefix(third, "url"));
    EXPECT_FALSE(rig.gate_open());

    // Shut: the gate says so, with no keys to press.
    auto shut = rig.click("facebook");
    EXPECT_TRUE(contains(shut, "hide gate/pad"));
    EXPECT_TRUE(contains(shut, "text gate/question Too many wrong answers. Please try again in a minute."));
    EXPECT_EQ(rig.asked(), 0);
    EXPECT_EQ(rig.click("gate/pad/key0"), std::vector<std::string>{"ignored click gate/pad/key0"});
    rig.click("gate/close");

    rig.wait(float(parentalGate::lock_seconds[0]));
    auto open = rig.click("facebook");
    EXPECT_TRUE(contains(open, "show gate/pad"));
    EXPECT_GE(rig.asked(), 100);
    EXPECT_EQ(rig.answer().back(), "url https://example.org/page");
}

TEST(ParentalGate, AWrongAnswerSaysSoWithTheTriesLeftUntilTheGateOpensAgain) {
    GateRig rig;
    EXPECT_FALSE(has_prefix(rig.click("facebook"), "text gate/notice")) << "nothing to say before an answer";
    EXPECT_EQ(rig.answer_wrong().back(), "text gate/notice Not quite, try again (two tries left)");
    EXPECT_EQ(rig.answer_wrong().back(), "text gate/notice Not quite, try again (one try left)");
    rig.click("gate/close");
    // Opened again: a fresh question with nothing said yet, and the count goes on.
    auto again = rig.click("facebook");
    // An empty notice is written over the "one try left" of the earlier opening.
    EXPECT_TRUE(contains(again, "text gate/notice "));
    auto third = rig.answer_wrong();
    EXPECT_TRUE(contains(third, "hide gate")) << "the third wrong answer closes the gate";
    EXPECT_FALSE(has_prefix(third, "text gate/notice"));
}

TEST(ParentalGate, EraseTakesBackTheLastDigitTyped) {
    using Lines = std::vector<std::string>;
    GateRig rig;
    rig.click("facebook");
    std::string asked = std::to_string(rig.asked());
    // Picks a digit that differs from the second one asked. For 347 the slip is 5: typing 3 and 5
    // and erasing leaves "3 _ _", and 4 and 7 then complete the answer. A 9 turns into 0 to stay a
    // single digit.
    std::string slip(1, asked[1] == '9' ? '0' : char(asked[1] + 1));
    EXPECT_TRUE(rig.click("gate/pad/erase").empty()) << "nothing typed, nothing to take back";
    rig.type(slip);
    EXPECT_EQ(rig.click("gate/pad/erase"), Lines{"text gate/entry _ _ _"});
    rig.type(asked.substr(0, 1) + slip);
    EXPECT_EQ(rig.click("gate/pad/erase"), Lines{"text gate/entry " + asked.substr(0, 1) + " _ _"});
    rig.wait(parentalGate::quick_seconds);
    EXPECT_EQ(rig.type(asked.substr(1)).back(), "url https://example.org/page");
    EXPECT_EQ(rig.click("gate/pad/erase"), Lines{"ignored click gate/pad/erase"}) << "the gate has closed";
}

// Two wrong answers stand on each side of the right one. If the count went on, the first wrong
// answer after it would be the third and close the gate.
TEST(ParentalGate, ARightAnswerForgivesTheWrongOnesBeforeIt) {
    GateRig rig;
    rig.click("facebook");
    rig.answer_wrong();
    rig.answer_wrong();
    EXPECT_EQ(rig.answer().back(), "url https://example.org/page");
    rig.click("facebook");
    rig.answer_wrong();
    rig.answer_wrong();
    EXPECT_TRUE(rig.gate_open()) << "two wrong answers after a right one leave the gate open";
}

// The fast answer is right, yet it brings a second question, which may then be answered at once.
// It is not counted as wrong either: a wrong second answer still leaves two tries.
TEST(ParentalGate, ARightAnswerTypedFasterThanTheQuestionCanBeReadIsAskedOnceMore) {
    GateRig rig;
    rig.click("facebook");
    int first = rig.asked();
    auto quick = rig.type(first);
    EXPECT_FALSE(has_prefix(quick, "url"));
    EXPECT_TRUE(rig.gate_open());
    EXPECT_NE(rig.asked(), first);
    EXPECT_EQ(quick.back(), "text gate/notice One more, to be sure");
    EXPECT_EQ(rig.type(rig.asked()).back(), "url https://example.org/page") << "the second is not asked again";
    // A wrong second answer counts as any wrong answer.
    rig.click("facebook");
    rig.type(rig.asked());
    EXPECT_EQ(rig.answer_wrong().back(), "text gate/notice Not quite, try again (two tries left)");
}

const std::string shut_for_a_minute = "text gate/question Too many wrong answers. Please try again in a minute.";

// Expects an open gate with no wrong answers counted yet, and uses up the tries. A failed ASSERT
// here leaves just this helper, not the test that called it.
void shut_the_gate(GateRig& rig) {
    rig.click("facebook");
    for (int i = 0; i < parentalGate::tries; ++i) rig.answer_wrong();
    ASSERT_FALSE(rig.gate_open());
}

// The blocks end one rig before the next begins, as a restart would, so prefs alone carries the
// shutting over. The second shutting, with no right answer in between, lasts five minutes instead
// of one.
TEST(ParentalGate, TheShuttingOutlastsARestartAndLengthensWhenItComesAgain) {
    MemoryPrefs prefs;
    {
        GateRig first(prefs);
        shut_the_gate(first);
    }
    {
        GateRig restarted(prefs, 10);
        EXPECT_TRUE(contains(restarted.click("facebook"), shut_for_a_minute));
    }
    {
        GateRig a_minute_on(prefs, 61);
        EXPECT_TRUE(contains(a_minute_on.click("facebook"), "show gate/pad"));
        a_minute_on.click("gate/close");
        shut_the_gate(a_minute_on);
        EXPECT_TRUE(contains(a_minute_on.click("facebook"),
                             "text gate/question Too many wrong answers. Please try again in five minutes."));
    }
    // The second shutting began about 61 seconds after the first start and lasts 300, so at 301
    // about a minute is left. The notice goes by the time left, not by the full length, and
    // waiting 61 seconds more gets past the end.
    GateRig later(prefs, 61 + 4 * 60);
    EXPECT_TRUE(contains(later.click("facebook"), shut_for_a_minute));
    later.click("gate/close");
    later.wait(61);
    later.click("facebook");
    EXPECT_EQ(later.answer().back(), "url https://example.org/page");
    // A right answer starts the count of shuttings again.
    shut_the_gate(later);
    EXPECT_TRUE(contains(later.click("facebook"), shut_for_a_minute));
}

// Two wrong answers before the restart and one after it make three, so the count is kept in prefs
// and not just in the running gate.
TEST(ParentalGate, WrongAnswersAddUpAcrossARestart) {
    MemoryPrefs prefs;
    {
        GateRig first(prefs);
        first.click("facebook");
        first.answer_wrong();
        first.answer_wrong();
    }
    GateRig restarted(prefs);
    restarted.click("facebook");
    EXPECT_TRUE(contains(restarted.answer_wrong(), "hide gate"));
    EXPECT_TRUE(contains(restarted.click("facebook"), shut_for_a_minute));
}

// A clock set back a day would leave the gate shut for a day: it stays shut
// no longer than the longest shutting.
TEST(ParentalGate, AClockSetBackKeepsTheGateShutNoLongerThanTheLongestShutting) {
    MemoryPrefs prefs;
    {
        GateRig first(prefs);
        shut_the_gate(first);
    }
    const std::int64_t day = 24 * 60 * 60, longest = parentalGate::lock_seconds.back();
    {
        // By this clock the one-minute shutting ends more than a day ahead. The notice names
        // fifteen minutes, the longest shutting, as the time left.
        GateRig set_back(prefs, -day);
        EXPECT_TRUE(contains(set_back.click("facebook"),
                             "text gate/question Too many wrong answers. Please try again in fifteen minutes."));
    }
    {
        // The limit runs from the first start with the clock set back: two seconds before it ends
        // the gate is shut, and at the end it opens. That start must have stored the shortened
        // end, or each later start would count the longest shutting anew.
        GateRig nearly(prefs, -day + longest - 2);
        EXPECT_TRUE(contains(nearly.click("facebook"), "hide gate/pad"));
    }
    GateRig after(prefs, -day + longest);
    EXPECT_TRUE(contains(after.click("facebook"), "show gate/pad"));
}

}  // namespace
}  // namespace kc::testkit
