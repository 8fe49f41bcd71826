/*
 * Plays the app headless with seeded random presses, keys, frames, sliders and ads, and checks the
 * app's rules as it goes. run_monkey_program() settles the scene and the store, then Monkey::run()
 * loads the scene, presses the given clicks and repeats step() and check(). The backend writes to
 * a trace that check_trace() empties at each check, while the other checks read the live objects.
 * A rule that fails throws Broken, which ends the run with a report of the latest events.
 */
#include "app/monkey.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "app/app.h"
#include "app/lessons/carousel_lessons.h"
#include "app/lessons/find_it_game.h"
#include "app/lessons/lesson_table.h"
#include "app/lessons/stickers.h"
#include "app/shell/main_menu.h"
#include "platform/content_dir.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/recordings_dir.h"
#include "platform/layout.h"
#include "platform/settings.h"

namespace kc {

namespace {

// Stops the app's own rules call for: the ad manager holds no rewarded ad
// after a failed load, and no banner view when the program started with the
// offer counter at anything but 1.
const char* const kRequiredStops[] = {
    "stopped admob_ads_manager.ShowRewardBasedVideo: rewardBasedVideo is missing",
    "stopped admob_ads_manager.ShowBanner: bannerView is missing",
    "stopped admob_ads_manager.hide_banner: bannerView is missing",
};

// Thrown by Monkey::broken() from any depth of a check and caught in run(), which turns it into
// the report and exit status 1.
struct Broken {
    std::string what;
};

// How far a lesson's statics may go: the last card any step or selector
// reaches, the largest skin counter, and whether the counter always equals
// the card modulo the skin cycle.
struct LessonBounds {
    int last_card = 0;
    std::int32_t last_skin = 0;
    bool skin_follows_card = false;
    std::int32_t cycle = 1;
};

// Works out the limits from the lesson's profile, so check_lessons() needs no numbers of its own.
// With 10 cards, next_cycle 3 and prev_wrap 2, the last card is 9, the last skin 2, and the skin
// follows the card. A selector to card 7 with skin 1 keeps that, as 7 % 3 is 1; one with skin 2
// ends it.
LessonBounds bounds_of(const CarouselProfile& p) {
    LessonBounds b;
    b.last_card = p.cards - 1;
    b.cycle = p.next_cycle;
    b.last_skin = std::max(p.next_cycle - 1, p.prev_wrap);
    // If stepping back wraps to anything but the cycle's top value, the counter can part from the
    // card, so the stricter check is dropped for that lesson.
    b.skin_follows_card = p.prev_wrap == p.next_cycle - 1;
    for (const CardSelector& s : p.selectors) {
        b.last_card = std::max(b.last_card, s.card);
        b.last_skin = std::max(b.last_skin, s.skin);
        if (s.skin != s.card % p.next_cycle) b.skin_follows_card = false;
    }
    return b;
}

// The sum is done unsigned because signed overflow is undefined in C++; INT32_MAX goes to
// INT32_MIN.
std::int32_t plus_one_wrapping(std::int32_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + 1u); }

// Keeps of the trace only what the checks read: stops, the offer counter's
// writes and quitting.
class MonkeyBackend : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    void on_frame(long long) override {}
    void on_show(const Node&) override {}
    void on_hide(const Node&) override {}
    void on_image(const ImageWidget&, const Picture&) override {}
    void on_play(const AudioChannel&) override {}
    void on_stop(const AudioChannel&) override {}
    void on_pause(const AudioChannel&) override {}
    void on_volume(const AudioChannel&, float) override {}
    void on_slider(const Slider&, float) override {}
    void on_scroll(const ScrollView&, float, float) override {}
    void on_scale(const Node&, float, float, float) override {}
    void on_log(LogLevel, std::string_view) override {}
    void on_url(std::string_view) override {}
    void on_ad(std::string_view) override {}
};

class Monkey;

// Checks one lesson class's objects: the card on screen has its panel shown.
using PanelCheck = void (*)(Monkey&, const LevelRow&, const std::vector<Controller*>&);

// The order of the members matters: the store, trace, backend and recordings stand before engine_,
// which is built from them and destroyed before them. The options are held by reference and must
// outlive the object.
class Monkey {
public:
    explicit Monkey(const MonkeyOptions& options)
        : options_(options),
          prefs_(options.prefs ? options.prefs : &memory_),
          backend_(trace_),
          recordings_(
              recordings_dir_.path(), [](const std::string&) {}, [](const std::string&) {}),
          engine_(backend_, *prefs_, app_classes(), install_app_services),
          random_(options.seed) {
        backend_.set_recordings(&recordings_);
    }

    int run(std::ostream& out, std::ostream& err);

    Engine& engine() { return engine_; }
    [[noreturn]] void broken(const std::string& what) { throw Broken{what}; }

private:
    // A button whose click is bound to a lesson's next or prev. The node belongs to the scene, so
    // index_scene() rebuilds the list after a restart.
    struct Stepper {
        Node* node;
        const LevelRow* row;
        int direction;  // +1 next, -1 prev
    };

    // Gives 0 to n - 1; n must not be 0. A seed replays a run only while the draws come in the
    // same order, so a draw added or removed anywhere changes every later event of that seed.
    unsigned pick(unsigned n) { return static_cast<unsigned>(random_() % n); }
    void start();
    void press_clicks();
    void index_scene();
    std::string step();
    std::string act(unsigned r);
    std::string press(int presses);
    void note(const std::string& line);
    std::string restart(const char* why);
    void frames(int n);
    void check();
    void check_trace();
    void check_lessons();
    void check_asked(const std::string& line);
    void check_sticker(const std::string& line);
    void check_games();

    const MonkeyOptions& options_;
    MemoryPrefs memory_;
    PrefStore* prefs_;
    std::ostringstream trace_;
    MonkeyBackend backend_;
    RecordingsDir recordings_dir_{""};
    RecordingStore recordings_;
    Engine engine_;
    std::mt19937_64 random_;
    std::vector<Stepper> steppers_;
    std::vector<std::vector<Controller*>> lesson_objects_;  // by level, as level_table()
    std::vector<LessonBounds> bounds_;
    std::deque<std::string> recent_;
    // What the stored offer counter should be now; check_trace() moves it on with each write it
    // accepts.
    std::int32_t check_ads_ = 1;
    bool back_held_ = false, android_ = false;
    long long presses_ = 0, frames_ = 0, restarts_ = 0, offers_ = 0, stops_ = 0, quits_ = 0;
    long long questions_ = 0, stickers_ = 0;
    findItGame* game_ = nullptr;
};

// The cast to T is sound only because index_scene() found these objects by the lesson name of the
// same row. The card is one static for the whole lesson, so each living object is held to the same
// number.
template <class T>
void check_panels(Monkey& m, const LevelRow& row, const std::vector<Controller*>& objects) {
    const std::int32_t card = *row.card;
    for (Controller* c : objects) {
        if (!c->alive()) continue;
        const auto& panels = static_cast<T*>(c)->panels;
        // An object may have fewer panels than the lesson has cards; a card without a panel here
        // is not judged.
        if (card < 0 || card >= panels.length()) continue;
        Node& panel = panels[card];
        // A hidden panel counts as blank only while its parent is active, since otherwise nothing
        // of the lesson is due on screen.
        if (panel.parent() && panel.parent()->active() && !panel.active())
            m.broken("a blank card: " + std::string(row.lesson) + " is at card " + std::to_string(card) + " but " +
                     panel.path() + " is hidden");
    }
}

// Built from the same table as level_table(), so index i means the same level in both. A level
// without a lesson has a null entry, which check_lessons() must skip before calling.
const std::vector<PanelCheck>& panel_checks() {
    static const std::vector<PanelCheck> checks = {
#define KC_LEVEL(LEVEL, SCREEN, INTRO) nullptr,
#define KC_LESSON(LEVEL, SCREEN, INTRO, PANELS, NAME, ...) &check_panels<NAME>,
#include "app/lessons/lesson_table.def"
    };
    return checks;
}

void Monkey::start() {
    android_ = pick(2) == 0;
    backend_.set_android(android_);
    // A fresh store, one whose next offer shows an ad (and has no banner),
    // one about to wrap, or anywhere.
    switch (pick(4)) {
        case 0: break;
        case 1: settings::check_ads.write(*prefs_, 2); break;
        case 2: settings::check_ads.write(*prefs_, INT32_MAX - 3); break;
        default: settings::check_ads.write(*prefs_, static_cast<std::int32_t>(random_())); break;
    }
    // Read before loading, so that an offer made while the scene starts is measured against the
    // value the program began with.
    check_ads_ = settings::check_ads.read(*prefs_);
    engine_.load_file(options_.scene_file);
    // check() reads the bounds and object lists made here, so it cannot come first.
    index_scene();
    check();
}

// Runs the clicks given in the options before the random events. They go straight to the node
// without a hit test, and a path that leads to no button ends the run as broken.
void Monkey::press_clicks() {
    for (const std::string& path : options_.clicks) {
        Node* node = engine_.scene().find(path);
        if (!node || !node->button) broken("no button at " + path);
        note("click " + path);
        engine_.click(*node);
        check();
    }
}

// Gathers what the checks look up often. The lists hold plain pointers into the scene, so this
// must run after each load or restart and before the next check.
void Monkey::index_scene() {
    const auto& rows = level_table();
    lesson_objects_.assign(rows.size(), {});
    bounds_.assign(rows.size(), {});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].has_lesson()) continue;
        lesson_objects_[i] = engine_.find_all(std::string(rows[i].lesson));
        bounds_[i] = bounds_of(*rows[i].profile);
    }
    auto games = engine_.find_all("findItGame");
    game_ = games.empty() ? nullptr : static_cast<findItGame*>(games.front());
    steppers_.clear();
    for (auto& node : engine_.scene().nodes()) {
        if (!node->button) continue;
        // The binding holds an index into the operations of the target's class; the name found
        // there tells whether the button steps a lesson.
        const Binding& b = node->button->click;
        if (!b.valid()) continue;
        const std::string& op = b.target->def().ops[static_cast<std::size_t>(b.op)].name;
        if (op != "next" && op != "prev") continue;
        for (const LevelRow& r : rows)
            if (r.lesson == b.target->def().name) steppers_.push_back({node.get(), &r, op == "next" ? 1 : -1});
    }
}

// Keeps the last 30 lines for the report. Events are noted before the check that follows them, so
// the one that broke a rule is among them.
void Monkey::note(const std::string& line) {
    recent_.push_back(line);
    while (recent_.size() > 30) recent_.pop_front();
}

// No check runs between these frames, so a question asked in one of them may already be over when
// check_asked() reads its line.
void Monkey::frames(int n) {
    for (int i = 0; i < n; ++i) engine_.run_frame();
    frames_ += n;
}

// The expected offer counter is kept, because the store outlives the restart and the count must go
// on from where it stood. The reason comes back as the script line for the caller to note.
std::string Monkey::restart(const char* why) {
    engine_.restart();
    index_scene();
    ++restarts_;
    return why;
}

// Looks for "quit" anywhere in the operation's name. The node must have a button.
bool quits(const Node& node) {
    const Binding& b = node.button->click;
    return b.valid() && b.target->def().ops[static_cast<std::size_t>(b.op)].name.find("quit") != std::string::npos;
}

bool leaves_game(const Node& node) {
    const Binding& b = node.button->click;
    return b.valid() && b.target->def().name == "findItGame" &&
           b.target->def().ops[static_cast<std::size_t>(b.op)].name == "close";
}

// A finger on a shown button's centre, or now and then anywhere: the press
// goes to what is on top there, as in the window.
std::string Monkey::press(int presses) {
    std::string what;
    for (int i = 0; i < presses; ++i) {
        // Laid out anew for each press, as the press before may have shown, hidden or moved
        // things.
        const std::vector<Placed> placed = layout_scene(engine_.scene());
        std::vector<const Placed*> shown;
        // In a game the fingers go to what they can reach, so rounds get played.
        const bool playing = game_ && game_->alive() && game_->playing();
        for (const Placed& p : placed)
            if (p.node->button && p.box.w > 0 && p.box.h > 0 &&
                (!playing || hit_test(placed, {p.box.centre_x(), p.box.centre_y()}).button == p.node))
                shown.push_back(&p);
        Point at;
        // One press in ten lands anywhere on the design area, as does every press when there is no
        // button to aim at. The floor of 1 on width and height keeps pick() from dividing by zero.
        if (shown.empty() || pick(10) == 0) {
            at = {static_cast<float>(pick(static_cast<unsigned>(std::max(1, engine_.scene().design.width)))),
                  static_cast<float>(pick(static_cast<unsigned>(std::max(1, engine_.scene().design.height))))};
        } else {
            const Box& box = shown[pick(static_cast<unsigned>(shown.size()))]->box;
            at = {box.centre_x(), box.centre_y()};
        }
        // The button aimed at may be covered, so the one that gets the click is whatever the hit
        // test finds at the point.
        Node* node = hit_test(placed, at).button;
        // Quitting restarts the program, which reads the whole scene again:
        // its button is pressed a quarter as often as the others.
        if (node && quits(*node) && pick(4) != 0) node = nullptr;
        // and a game's way out an eighth as often as a choice, so that rounds end.
        if (node && playing && leaves_game(*node) && pick(8) != 0) node = nullptr;
        ++presses_;
        what += what.empty() ? "" : "\n";
        if (!node) {
            what += "# a press at " + shortest(at.x) + "," + shortest(at.y) + " that reached no button or quitting";
            // Notes only the newest line of the batch. With no line break yet, rfind() gives npos,
            // and npos + 1 is 0, so the whole text is taken.
            note(what.substr(what.rfind('\n') + 1));
            continue;
        }
        what += "click " + node->path();
        note("click " + node->path());
        engine_.click(*node);
        // Checked after each press and not once per batch, so that a failure points to the press
        // that caused it.
        check();
        // Quitting ends the batch: the remaining presses are dropped and the next event begins in
        // the reopened app.
        if (engine_.ctx().quit_requested()) {
            ++quits_;
            note(restart("restart  # the app quit and was opened again"));
            return what;
        }
    }
    return what;
}

// Of 1000 draws, 550 give one press, 80 give two to four presses without a frame between them, and
// the other 370 go to act().
std::string Monkey::step() {
    unsigned r = pick(1000);
    if (r < 550) return press(1);
    if (r < 630) return press(2 + static_cast<int>(pick(3)));  // within one frame
    std::string what = act(r);
    // An empty answer means that act() fell back to a press, which has noted itself.
    if (!what.empty()) note(what);
    return what;
}

// Every event but presses, which note themselves one by one.
std::string Monkey::act(unsigned r) {
    // Here r is 630 to 999, so of 1000 events 170 run a few frames, 50 turn the back key, 15
    // switch the platform, 50 move a slider, 34 wait, 1 restarts and 50 script an ad.
    if (r < 800) {
        int n = 1 + static_cast<int>(pick(5));
        frames(n);
        return "tick " + std::to_string(n);
    }
    if (r < 850) {
        back_held_ = !back_held_;
        backend_.set_back_held(back_held_);
        return back_held_ ? "key back down" : "key back up";
    }
    if (r < 865) {
        android_ = !android_;
        backend_.set_android(android_);
        return android_ ? "platform android" : "platform other";
    }
    if (r < 915) {
        const std::vector<Placed> placed = layout_scene(engine_.scene());
        std::vector<Node*> shown;
        for (const Placed& p : placed)
            if (p.node->slider && hit_test(placed, {p.box.centre_x(), p.box.centre_y()}).slider == p.node)
                shown.push_back(p.node);
        // With no slider in reach a press takes the event's place; the empty string keeps step()
        // from noting it twice.
        if (shown.empty()) return press(1), std::string();
        Node* node = shown[pick(static_cast<unsigned>(shown.size()))];
        Slider& slider = *node->slider;
        // Drawing from 1001 values lets the slider reach both ends: 0 gives min and 1000 gives
        // max; 250 on a slider from 0 to 1 gives 0.25.
        float value = slider.min + (slider.max - slider.min) * static_cast<float>(pick(1001)) / 1000.f;
        engine_.move_slider(slider, value);
        return "slider " + node->path() + " " + shortest(value);
    }
    if (r < 949) {
        float seconds = 0.05f * static_cast<float>(1 + pick(50));
        // Time is counted at 60 frames a second. Adding 0.999 before the cut to a whole number
        // saves a frame when rounding leaves the product just short: 0.05 seconds gives 3 frames,
        // 2.5 seconds 150.
        frames(static_cast<int>(seconds * 60 + 0.999f));
        return "wait " + shortest(seconds);
    }
    if (r < 950) return restart("restart");  // rarely: each reads the whole scene again
    static const char* const kFormats[] = {"banner", "interstitial", "rewarded"};
    const char* format = kFormats[pick(3)];
    // Two ads in three are scripted to succeed.
    bool succeed = pick(3) != 0;
    backend_.script_ad(format, AdOutcome{succeed, succeed ? "" : "3"});
    return std::string("ad ") + format + (succeed ? " succeed" : " fail 3");
}

// Reads the lines written since the last check and empties the trace, so that each line is judged
// once. The offer prefix ends with a space, which keeps a longer key with the same beginning from
// matching.
void Monkey::check_trace() {
    const std::string offer_line = std::string("pref ") + settings::check_ads.key + " ";
    std::istringstream lines(trace_.str());
    trace_.str("");
    for (std::string line; std::getline(lines, line);) {
        // rfind() with position 0 can match only at the start of the line, so this is a test for
        // the prefix.
        if (line.rfind("stopped ", 0) == 0) {
            if (std::find(std::begin(kRequiredStops), std::end(kRequiredStops), line) == std::end(kRequiredStops))
                broken("an operation stopped: " + line);
            ++stops_;
        } else if (line.rfind(offer_line, 0) == 0) {
            // Each write must be exactly one above the last. From 1 the only accepted value is 2,
            // and a repeated or skipped number breaks the run.
            std::int32_t expected = plus_one_wrapping(check_ads_);
            if (line != offer_line + std::to_string(expected))
                broken("the offer counter went from " + std::to_string(check_ads_) + " to " +
                       line.substr(offer_line.size()));
            check_ads_ = expected;
            ++offers_;
        } else if (line.rfind("ask ", 0) == 0) {
            check_asked(line);
        } else if (line.rfind("sticker ", 0) == 0) {
            check_sticker(line);
        }
    }
}

void Monkey::check_lessons() {
    const auto& rows = level_table();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LevelRow& row = rows[i];
        if (!row.has_lesson()) continue;
        const LessonBounds& b = bounds_[i];
        const std::int32_t card = *row.card, skin = *row.skin;
        const std::string where =
            std::string(row.lesson) + " is at card " + std::to_string(card) + ", skin " + std::to_string(skin);
        if (card < 0 || card > b.last_card) broken(where + ": the card is outside 0 to " + std::to_string(b.last_card));
        if (skin < 0 || skin > b.last_skin)
            broken(where + ": the skin counter is outside 0 to " + std::to_string(b.last_skin));
        // With a cycle of 3, card 7 must go with skin 1.
        if (b.skin_follows_card && skin != card % b.cycle)
            broken(where + ": the skin counter is not the card mod " + std::to_string(b.cycle));
        panel_checks()[i](*this, row, lesson_objects_[i]);
    }
    for (const Stepper& s : steppers_) {
        if (!s.node->active()) continue;
        const std::int32_t card = *s.row->card;
        // s.row points into the vector that level_table() returns, so its distance from the start
        // is the row's index and picks the matching bounds.
        const int last = bounds_[static_cast<std::size_t>(s.row - rows.data())].last_card;
        // The arrows must be gone at the ends: with last card 9, a next button on show at 9 or a
        // prev button on show at 0 breaks the run.
        if ((s.direction < 0 && card <= 0) || (s.direction > 0 && card >= last))
            broken(s.node->path() + " is shown while " + std::string(s.row->lesson) + " is at card " +
                   std::to_string(card) + ": a press would leave the cards");
    }
}

// The card asked for is one of those on offer, and a finger on it reaches
// it: the question can be answered.
void Monkey::check_asked(const std::string& line) {
    ++questions_;
    // The path is what follows the last space of the line.
    const std::string path = line.substr(line.rfind(' ') + 1);
    Node* node = engine_.scene().find(path);
    if (!node || !node->button) broken("asked for " + path + ", which is no button: " + line);
    // Frames after the question may have closed the game (the back key).
    if (!game_ || game_->answer() < 0 || &game_->choices[game_->answer()] != node) return;
    if (!node->active()) broken("asked for " + path + ", which is not on show: " + line);
    const std::vector<Placed> placed = layout_scene(engine_.scene());
    const Placed* at = find_placed(placed, node);
    if (!at || hit_test(placed, {at->box.centre_x(), at->box.centre_y()}).button != node)
        broken("asked for " + path + ", which a press cannot reach: " + line);
}

void Monkey::check_sticker(const std::string& line) {
    ++stickers_;
    // Skips the 8 characters of "sticker ". A number that cannot be read fails too: level 0 has no
    // page, and the count stays below 1.
    std::istringstream in(line.substr(8));
    int level = 0, count = -1;
    in >> level >> count;
    if (!sticker_page(level) || count < 1 || count > sticker_places) broken("a sticker outside the book: " + line);
}

void Monkey::check_games() {
    for (const StickerPage& page : sticker_pages()) {
        // Reads the setting itself and not stickers_earned(), whose clamping would hide a count
        // out of range.
        int held = page.count->read(*prefs_);
        if (held < 0 || held > sticker_places)
            broken("level " + std::to_string(page.level) + "'s page holds " + std::to_string(held) + " stickers");
    }
    if (!game_ || !game_->alive()) return;
    int answer = game_->answer();
    // answer() is -1 when no question waits for a choice, so the index is used only after that
    // test.
    if (answer >= 0 && game_->board->active() && !game_->choices[answer].active())
        broken("the card asked for, " + game_->choices[answer].path() + ", is hidden");
}

void Monkey::check() {
    check_trace();
    check_lessons();
    check_games();
    if (MainMenuManager::backbtn < 0 || MainMenuManager::backbtn > 2)
        broken("MainMenuManager::backbtn is " + std::to_string(MainMenuManager::backbtn));
}

// Returns 0 when every check held, 1 when one failed and 2 when the scene could not be loaded. The
// report sees the event number by reference; 0 there means the failure came during loading or the
// given clicks.
int Monkey::run(std::ostream& out, std::ostream& err) {
    long long event = 0;
    auto report = [&](const std::string& what) {
        err << "monkey: seed " << options_.seed << ", event " << event << " of " << options_.events << ": "
            << printable(what) << "\n";
        err << "the last events, as script lines (kidcards --headless --monkey " << options_.events << " --seed "
            << options_.seed << " replays the run):\n";
        for (const std::string& e : recent_) err << "  " << e << "\n";
    };
    try {
        start();
        press_clicks();
        for (event = 1; event <= options_.events; ++event) {
            step();
            // Presses have been checked already; this covers the other events, such as frames and
            // restarts.
            check();
        }
        engine_.shutdown();
    } catch (const LoadError& e) {
        for (const auto& error : e.errors()) err << "error: " << printable(error) << "\n";
        return 2;
    } catch (const Broken& b) {
        report(b.what);
        return 1;
    }
    out << "monkey: " << options_.events << " events from seed " << options_.seed << ": every promise held ("
        << presses_ << " presses, " << frames_ << " frames, " << offers_ << " offers, " << restarts_
        << " restarts of which " << quits_ << " after quitting, " << stops_ << " stops the ad rules call for, "
        << questions_ << " questions asked, " << stickers_ << " stickers given)\n";
    return 0;
}

}  // namespace

int run_monkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err) {
    Monkey monkey(options);
    return monkey.run(out, err);
}

// Fills in what the command line left out: without a scene file it takes scene.json from the
// content folder, and returns 1 if that folder cannot be found.
int run_monkey_program(const ProgramOptions& options, const char* argv0) {
    MonkeyOptions monkey{options.monkey_events, options.seed, options.scene_file};
    if (monkey.scene_file.empty()) {
        try {
            monkey.scene_file = find_content(options.content_dir, program_dir(argv0)) + "/scene.json";
        } catch (const std::exception& e) {
            std::cerr << "error: " << printable(e.what()) << "\n";
            return 1;
        }
    }
    // Declared out here because monkey.prefs is a plain pointer to it and is used until
    // run_monkey() returns. Without a prefs folder it stays null and the run keeps its settings in
    // memory.
    std::unique_ptr<FilePrefs> file;
    if (!options.prefs_dir.empty()) {
        file =
            std::make_unique<FilePrefs>(std::filesystem::path(options.prefs_dir) / "prefs.json",
                                        [](const std::string& e) { std::cerr << "error: " << printable(e) << "\n"; });
        monkey.prefs = file.get();
    }
    return run_monkey(monkey, std::cout, std::cerr);
}

}  // namespace kc
