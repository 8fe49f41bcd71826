// The scene the program ships with: every controller where the app expects
// it, every field set, every array long enough, every file there and
// readable, and a walk through every level that never stops an operation.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "app/app.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

using nlohmann::json;

const std::string kScene = KIDCARDS_CONTENT_DIR "/scene.json";

// One controller entry of the scene file: its class, the slash-joined path of the node that
// carries it, and its field values, an empty object when the scene lists none.
struct Placed {
    std::string cls;
    std::string node;
    json fields;
};

// Walks the node tree depth first, so a node's own controllers come before those of its children.
// A node "cards" under a top node "level6" gets the path "level6/cards"; a top node's path is its
// bare name. Each node must have a "name" and each controller a "class", as the lookups on const
// json do not check for a missing key.
std::vector<Placed> controllers_of(const json& scene) {
    std::vector<Placed> out;
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<void(const json&, const std::string&)> walk = [&](const json& n, const std::string& parent) {
        std::string path = parent.empty() ? n["name"].get<std::string>() : parent + "/" + n["name"].get<std::string>();
        // Nodes may leave out "controllers" and "children"; the empty array given as default makes
        // both loops do nothing then.
        for (auto& c : n.value("controllers", json::array()))
            out.push_back({c["class"], path, c.value("fields", json::object())});
        for (auto& child : n.value("children", json::array())) walk(child, path);
    };
    for (auto& n : scene["nodes"]) walk(n, "");
    return out;
}

class ShippedScene : public ::testing::Test {
protected:
    // The scene is parsed once and shared by the tests of this suite. References returned by
    // only() point into placed_, so the vector must not change after this.
    static void SetUpTestSuite() {
        scene_ = json::parse(read_text_file(kScene));
        placed_ = controllers_of(scene_);
    }
    // Finds the one controller of a class. A duplicate fails the test but still returns the last
    // match, so the checks after it go on.
    const Placed& only(const std::string& cls) const {
        const Placed* found = nullptr;
        int count = 0;
        for (auto& p : placed_)
            if (p.cls == cls) found = &p, ++count;
        EXPECT_EQ(count, 1) << cls;
        // With no match there is nothing to refer to; the exception ends this test alone, and
        // GoogleTest reports it as a failure.
        if (!found) throw std::runtime_error("no " + cls + " in the scene");
        return *found;
    }
    static inline json scene_;
    static inline std::vector<Placed> placed_;
};

TEST_F(ShippedScene, LoadsWithEveryBindingResolved) {
    MemoryPrefs prefs;
    std::ostringstream quiet;
    HeadlessBackend silent(quiet);
    Engine check(silent, prefs, app_classes(), install_app_services);
    EXPECT_NO_THROW(check.load_file(kScene));
}

TEST_F(ShippedScene, EveryControllerOfTheAppIsThereWithEveryFieldSet) {
    // Fields that no operation reads may stay empty.
    const std::set<std::string> may_be_empty = {"level2alifsound", "oneAudio", "levelAudio", "ad_id"};
    std::map<std::string, int> count;
    for (const Placed& p : placed_) {
        ++count[p.cls];
        const ClassDef* def = app_classes().find(p.cls);
        // An ASSERT, since def is dereferenced on the next line.
        ASSERT_NE(def, nullptr) << p.cls;
        for (const FieldDef& f : def->fields) {
            if (may_be_empty.count(f.name)) continue;
            // Stops the test here when the field is missing, because the const lookup that follows
            // needs the key to exist.
            ASSERT_TRUE(p.fields.contains(f.name)) << p.node << ": " << p.cls << "." << f.name << " is not set";
            const json& v = p.fields[f.name];
            EXPECT_FALSE(v.is_null()) << p.cls << "." << f.name;
            // An empty array passes this test; the lengths are checked by the next one.
            if (!v.is_array()) continue;
            for (auto& e : v) EXPECT_FALSE(e.is_null()) << p.cls << "." << f.name << " has an empty entry";
        }
    }
    // Every sound channel but the music carries its own sound controller.
    EXPECT_EQ(count["soundManager"], static_cast<int>(scene_["sounds"].size()) - 1);
    for (const auto& def : app_classes().all()) {
        if (def->name == "soundManager") continue;
        // A class the scene never mentions is absent from the map, and count[] then yields 0, so
        // it fails here by name.
        EXPECT_EQ(count[def->name], 1) << def->name;
    }
}

TEST_F(ShippedScene, EveryArrayHasTheEntriesItsOperationsUse) {
    // Smallest length allowed for each array, by class and field. Longer arrays pass, and lengths
    // within one class may differ: fruilsLevel needs 10 panels but only 3 backgrounds.
    const std::map<std::string, std::map<std::string, std::size_t>> minimum = [] {
        std::map<std::string, std::map<std::string, std::size_t>> m;
        for (const char* ten :
             {"animals", "birdsviews", "colorsViewr", "comparisons", "familyView", "kitchenViewr", "OccupatinVier",
              "shapesViewrs", "sportsviewr", "vehiclesViewr", "wildanimas", "level3"})
            m[ten] = {{"panels", 10}, {"oneaudio", 10}, {"bg", 10}, {"back", 10}, {"cross", 10}};
        m["fruilsLevel"] = {{"panels", 10}, {"oneaudio", 10}, {"bg", 3}, {"back", 3}, {"cross", 3}};
        m["veges"] = {{"panels", 10}, {"oneaudio", 10}, {"bg", 3}, {"back", 10}, {"cross", 10}};
        m["seasons"] = {{"panels", 4}, {"oneaudio", 4}, {"bg", 4}, {"back", 4}, {"cross", 4}};
        m["senses"] = {{"panels", 5}, {"oneaudio", 5}, {"bg", 5}, {"back", 5}, {"cross", 5}};
        m["senseScript"] = {{"panels", 5}, {"bg", 5}, {"back", 5}, {"cross", 5}};
        m["WeekDaysView"] = {{"panels", 7}, {"oneaudio", 7}, {"bg", 7}, {"back", 7}, {"cross", 7}};
        m["monthsViewr"] = {{"panels", 12}, {"oneaudio", 12}, {"bg", 12}, {"back", 12}, {"cross", 12}};
        for (const char* letters : {"level2", "spellWithAlphabets"})
            m[letters] = {{"Alifaudio", 26}, {"panels", 26}, {"bg", 26}, {"back", 4}, {"cross", 4}};
        m["audioManager"] = {{"Alifaudio", 37}};
        m["MainMenuManager"] = {{"alifanar", 26}, {"alifanar1", 26}, {"seasonsView", 4}, {"SensesView", 5},
                                {"WeekDays", 7},  {"Months", 12},    {"introSounds", 20}};
        // Adds to the entry assigned just above, so it has to stay after that assignment, which
        // would otherwise replace these fields.
        for (const char* ten : {"one", "fruits", "vegetables", "animalss", "wildAnimalss", "birds", "sports",
                                "vehicles", "Occupation", "Shapes", "Kitchen", "colors", "ComparisonView", "Family"})
            m["MainMenuManager"][ten] = 10;
        return m;
    }();
    for (const auto& [cls, arrays] : minimum) {
        const Placed& p = only(cls);
        for (const auto& [field, length] : arrays) {
            ASSERT_TRUE(p.fields.contains(field) && p.fields[field].is_array()) << cls << "." << field;
            EXPECT_GE(p.fields[field].size(), length) << cls << "." << field;
        }
    }
}

TEST_F(ShippedScene, EachLevelCarriesItsLessonWithTheMenusPanels) {
    struct Level {
        const char* node_field;
        const char* panel_field;  // null: no lesson
        const char* lesson;
    };
    const Level levels[] = {
        {"Level1", nullptr, nullptr},
        {"Level2", "alifanar", "level2"},
        {"Level3", "one", "level3"},
        {"level4", "fruits", "fruilsLevel"},
        {"level5", "vegetables", "veges"},
        {"level6", "animalss", "animals"},
        {"level7", "wildAnimalss", "wildanimas"},
        {"level8", "birds", "birdsviews"},
        {"level9", "sports", "sportsviewr"},
        {"level10", "vehicles", "vehiclesViewr"},
        {"level11", "Occupation", "OccupatinVier"},
        {"level12", "Shapes", "shapesViewrs"},
        {"level13", "colors", "colorsViewr"},
        {"level14", "Kitchen", "kitchenViewr"},
        {"level15", "seasonsView", "seasons"},
        {"level16", "ComparisonView", "comparisons"},
        {"level17", "SensesView", "senses"},
        {"level18", "WeekDays", "WeekDaysView"},
        {"level19", "Months", "monthsViewr"},
        {"level20", nullptr, nullptr},
        {"level21", "Family", "familyView"},
        {"level22", nullptr, nullptr},
        {"level23", "alifanar1", "spellWithAlphabets"},
    };
    const Placed& menu = only("MainMenuManager");
    std::set<std::string> level_nodes;
    for (const Level& l : levels) {
        // The menu field holds the level's node path as a string; the conversion throws if the
        // value is of another type.
        std::string node = menu.fields[l.node_field];
        EXPECT_TRUE(level_nodes.insert(node).second) << l.node_field << " shares its node";
        // Levels without a lesson are still checked for a node of their own.
        if (!l.lesson) continue;
        const Placed& lesson = only(l.lesson);
        // The lesson may sit on the level's node or anywhere below it. The added slash keeps
        // "level1" from matching "level10/panels".
        EXPECT_TRUE(lesson.node == node || lesson.node.rfind(node + "/", 0) == 0)
            << l.lesson << " sits on " << lesson.node << ", not on " << node;
        // Json arrays compare entry by entry, so both lists must name the same panels in the same
        // order.
        EXPECT_EQ(menu.fields[l.panel_field], lesson.fields["panels"]) << l.panel_field;
    }
}

TEST_F(ShippedScene, EveryPictureAndSoundIsThereAndDecodes) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // Mix_LoadWAV converts each sound to the format of the open device, so the device has to be
    // opened before the sounds are loaded.
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    const std::filesystem::path base = KIDCARDS_CONTENT_DIR;
    for (auto& [name, file] : scene_["pictures"].items()) {
        SDL_Surface* s = IMG_Load((base / file.get<std::string>()).c_str());
        // EXPECT rather than ASSERT, so that one run names every file that fails to load.
        EXPECT_NE(s, nullptr) << name << ": " << IMG_GetError();
        if (s) {
            EXPECT_LE(std::max(s->w, s->h), 1920) << name;  // the most a picture is drawn at, in a 1920 x 1080 window
            SDL_FreeSurface(s);
        }
    }
    for (auto& [name, file] : scene_["sounds"].items()) {
        Mix_Chunk* c = Mix_LoadWAV((base / file.get<std::string>()).c_str());
        EXPECT_NE(c, nullptr) << name << ": " << Mix_GetError();
        // Chunks are freed while the mixer is still open, before Mix_CloseAudio below.
        if (c) Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
    SDL_Quit();
}

TEST_F(ShippedScene, WalkingThroughEveryLevelNeverStopsAnOperation) {
    auto r = run_trace_file(app_classes(), kScene, read_text_file(KIDCARDS_CONTENT_DIR "/scripts/every_level.script"),
                            install_app_services);
    ASSERT_EQ(r.status, 0) << r.errors;
    for (auto& line : r.lines) {
        // rfind with position 0 matches only at the start of the line, so the word elsewhere in a
        // line does no harm.
        EXPECT_NE(line.rfind("stopped ", 0), 0u) << line;
        // An ignored click does not change the exit status, so without this check the walk could
        // miss a screen and still pass.
        EXPECT_NE(line.rfind("ignored click ", 0), 0u) << line;
    }
}

// The device lines tell the program that its input changed, so frames that
// changed nothing do not hide a back key pressed after them.
TEST_F(ShippedScene, TheBackKeyAfterQuietFramesLeavesTheLevel) {
    // The key is pressed alone, after a repeated platform line and after a change of screen size.
    // Each case is a fresh run that opens level 6 and lets two frames pass before the device
    // lines.
    for (const char* device : {"key back down", "platform android\nkey back down", "screen 640 360\nkey back down"}) {
        auto r = run_trace_file(
            app_classes(), kScene,
            std::string("platform android\nwait 1.5\nclick menu/levels/level6\ntick 2\n") + device + "\ntick 5",
            install_app_services);
        ASSERT_EQ(r.status, 0) << r.errors;
        EXPECT_TRUE(contains(r.lines, "hide level6")) << device;
    }
}

}  // namespace
}  // namespace kc::testkit
