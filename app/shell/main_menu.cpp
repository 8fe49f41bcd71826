#include "app/shell/main_menu.h"

#include <array>

#include "app/ads/admob_ads_manager.h"
#include "app/lesson_positions.h"
#include "app/shell/shell.h"

namespace kc {

namespace {

using M = MainMenuManager;

struct Level {
    Ref<Node> M::*screen;
    RefArray<Node> M::*panels;  // null: the level has no card panels
    int first_hidden, last_hidden;
    int intro;             // index into introSounds; -1: no intro sound
    const char* log_line;  // written after the intro sound starts, or null
};

// In level-number order, which is also the order a return hides them in.
const std::array<Level, 23> kLevels = {{
    {&M::Level1, nullptr, 0, -1, -1, nullptr},
    {&M::Level2, &M::alifanar, 0, 25, 14, nullptr},
    {&M::Level3, &M::one, 1, 9, 10, nullptr},
    {&M::level4, &M::fruits, 1, 9, 9, nullptr},
    {&M::level5, &M::vegetables, 1, 9, 1, nullptr},
    {&M::level6, &M::animalss, 1, 9, 6, nullptr},
    {&M::level7, &M::wildAnimalss, 1, 9, 2, nullptr},
    {&M::level8, &M::birds, 1, 9, 16, nullptr},
    {&M::level9, &M::sports, 1, 9, 3, nullptr},
    {&M::level10, &M::vehicles, 1, 9, 12, nullptr},
    {&M::level11, &M::Occupation, 1, 9, 7, nullptr},
    {&M::level12, &M::Shapes, 1, 9, 11, nullptr},
    {&M::level13, &M::colors, 1, 9, 13, nullptr},
    {&M::level14, &M::Kitchen, 1, 9, 17, nullptr},
    {&M::level15, &M::seasonsView, 1, 3, 5, nullptr},
    {&M::level16, &M::ComparisonView, 1, 9, 4, nullptr},
    {&M::level17, &M::SensesView, 1, 4, 0, "level17"},
    {&M::level18, &M::WeekDays, 1, 6, 15, nullptr},
    {&M::level19, &M::Months, 1, 11, 8, nullptr},
    {&M::level20, nullptr, 0, -1, -1, nullptr},
    {&M::level21, &M::Family, 1, 9, 18, nullptr},
    {&M::level22, nullptr, 0, -1, -1, nullptr},
    {&M::level23, &M::alifanar1, 0, 25, 19, nullptr},
}};

// Every carousel lesson that a return puts back to its first card. The
// silent five-card lesson (senseScript) keeps its place.
const std::array<const char*, 20> kResetLessons = {
    "level2",        "level3",        "fruilsLevel",  "veges",        "animals",
    "wildanimas",    "birdsviews",    "sportsviewr",  "vehiclesViewr", "OccupatinVier",
    "shapesViewrs",  "kitchenViewr",  "colorsViewr",  "seasons",      "comparisons",
    "senses",        "WeekDaysView",  "monthsViewr",  "familyView",   "spellWithAlphabets",
};

}  // namespace

void MainMenuManager::open_level(int number) {
    const Level& level = kLevels.at(static_cast<std::size_t>(number - 1));
    backbtn = 1;
    bgMusic->pause();
    (this->*level.screen)->show();
    if (level.panels) {
        const RefArray<Node>& panels = this->*level.panels;
        for (int i = level.first_hidden; i <= level.last_hidden; ++i) panels[i].hide();
        panels[0].show();
    }
    if (level.intro >= 0) introSounds[level.intro].play();
    if (level.log_line) ctx().log_info(level.log_line);
}

void MainMenuManager::back() {
    admob_ads_manager::Instance->ShowInterstitial();
    backbtn = 2;
    for (const Level& level : kLevels) (this->*level.screen)->hide();
    soundPanel->hide();
    for (const char* lesson : kResetLessons) {
        const LessonPosition* position = find_lesson_position(lesson);
        if (!position) continue;
        if (position->card) *position->card = 0;
        if (position->skin) *position->skin = 0;
    }
    bgMusic->play();
}

void MainMenuManager::tick() {
    if (ctx().is_android() && ctx().back_key_held() && backbtn == 1) back();
}

void MainMenuManager::SoundPanelActive() {
    soundPanel->show();
    backbtn = 1;
}

// Only absolute http and https links are opened; the platform refuses the
// rest with one error line.
void MainMenuManager::OnRateUSclick(const std::string& s) { ctx().open_url(s); }

void MainMenuManager::quit() { ctx().quit(); }

void MainMenuManager::register_class(ClassRegistry& classes) {
    ClassBuilder<M> b("MainMenuManager");
#define KC_MENU_FIELD(name) b.field(#name, &M::name);
    KC_MENU_FIELD(Level1) KC_MENU_FIELD(bgMusic) KC_MENU_FIELD(level2alifsound) KC_MENU_FIELD(Level2)
    KC_MENU_FIELD(Level3) KC_MENU_FIELD(alifanar) KC_MENU_FIELD(alifanar1) KC_MENU_FIELD(one)
    KC_MENU_FIELD(oneAudio) KC_MENU_FIELD(level4) KC_MENU_FIELD(fruits) KC_MENU_FIELD(level5)
    KC_MENU_FIELD(vegetables) KC_MENU_FIELD(level6) KC_MENU_FIELD(animalss) KC_MENU_FIELD(level7)
    KC_MENU_FIELD(wildAnimalss) KC_MENU_FIELD(level8) KC_MENU_FIELD(birds) KC_MENU_FIELD(level9)
    KC_MENU_FIELD(sports) KC_MENU_FIELD(level10) KC_MENU_FIELD(vehicles) KC_MENU_FIELD(level11)
    KC_MENU_FIELD(Occupation) KC_MENU_FIELD(level12) KC_MENU_FIELD(Shapes) KC_MENU_FIELD(level14)
    KC_MENU_FIELD(Kitchen) KC_MENU_FIELD(level13) KC_MENU_FIELD(colors) KC_MENU_FIELD(level15)
    KC_MENU_FIELD(seasonsView) KC_MENU_FIELD(level16) KC_MENU_FIELD(ComparisonView) KC_MENU_FIELD(level17)
    KC_MENU_FIELD(SensesView) KC_MENU_FIELD(level18) KC_MENU_FIELD(WeekDays) KC_MENU_FIELD(level19)
    KC_MENU_FIELD(Months) KC_MENU_FIELD(level20) KC_MENU_FIELD(level22) KC_MENU_FIELD(level23)
    KC_MENU_FIELD(Family) KC_MENU_FIELD(level21) KC_MENU_FIELD(introSounds) KC_MENU_FIELD(levelAudio)
    KC_MENU_FIELD(soundPanel)
#undef KC_MENU_FIELD
    for (int n = 1; n <= static_cast<int>(kLevels.size()); ++n)
        b.op("LevelSelection" + std::to_string(n), std::function<void(M&)>([n](M& m) { m.open_level(n); }));
    b.op("back", &M::back)
        .op("back1", &M::back1)
        .op("SoundPanelActive", &M::SoundPanelActive)
        .op("OnRateUSclick", &M::OnRateUSclick)
        .op("quit", &M::quit)
        .op("next", &M::next)
        .on_restart([] { backbtn = 0; });
    classes.add(b.build());
}

void register_main_menu(ClassRegistry& classes) { MainMenuManager::register_class(classes); }

}  // namespace kc
