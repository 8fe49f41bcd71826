#include "app/shell/main_menu.h"

#include <string>

#include "app/ads/admob_ads_manager.h"
#include "app/lessons/find_it_game.h"
#include "app/shell/shell.h"
#include "platform/engine.h"

namespace kc {

namespace {

using M = MainMenuManager;

const LevelRow& row(int number) { return level_table().at(static_cast<std::size_t>(number - 1)); }

}  // namespace

// The panels put back run from 1 to the lesson's last card; the letter
// lessons hide panel 0 as well before showing it.
void MainMenuManager::open_level(int number) {
    const LevelRow& level = row(number);
    backbtn = 1;
    bgMusic->pause();
    screens.at(static_cast<std::size_t>(number - 1))->show();
    if (!level.panels.empty()) {
        const RefArray<Node>& cards = panels[static_cast<std::size_t>(number - 1)];
        for (int i = level.letters() ? 0 : 1; i < level.profile->cards; ++i) cards[i].hide();
        cards[0].show();
    }
    // Without this a press on the previous button in this frame, still shown
    // from before the return, would step the lesson to card -1.
    if (level.settle_first_card) level.settle_first_card(ctx().engine());
    if (level.intro >= 0) introSounds[level.intro].play();
    if (number == 17) ctx().log_info("level17");
}

// Every lesson whose class has the menu-return hook goes back to its first
// card; the silent five-card lesson has none and keeps its place.
void MainMenuManager::back() {
    admob_ads_manager::Instance->ShowInterstitial();
    backbtn = 2;
    bool corner_closes = screens.at(kParentsCornerLevel - 1)->shown();
    for (const Ref<Node>& screen : screens) screen->hide();
    for (Controller* game : ctx().engine().find_all("findItGame")) static_cast<findItGame*>(game)->leave_level();
    soundPanel->hide();
    ctx().engine().classes().run_hook(menu_return_hook);
    if (corner_closes) tell_recorder_corner_closed();
    bgMusic->play();
}

// Record mode ends with the grown-up's visit (voice_recorder.h).
void MainMenuManager::tell_recorder_corner_closed() {
    Engine& engine = ctx().engine();
    Controller* recorder = engine.find_one("voiceRecorder");
    if (!recorder) return;
    engine.call(*recorder, recorder->def().op_index("corner_closed"), OpArg{});
}

// A back key that a game took to leave itself leaves the level only once it
// has been let go and pressed again.
void MainMenuManager::tick() {
    if (!ctx().back_key_held()) findItGame::back_key_taken = false;
    else if (ctx().is_android() && backbtn == 1 && !findItGame::back_key_taken) back();
}

void MainMenuManager::SoundPanelActive() {
    soundPanel->show();
    backbtn = 1;
}

// Only absolute http and https links are opened; the platform refuses the
// rest with one error line.
void MainMenuManager::OnRateUSclick(const std::string& s) { ctx().open_url(s); }

void MainMenuManager::quit() { ctx().quit(); }

namespace {

void screen_field(ClassBuilder<M>& b, int number) {
    b.field(std::string(row(number).screen), &M::screens, static_cast<std::size_t>(number - 1));
}

void panels_field(ClassBuilder<M>& b, int number) {
    const LevelRow& level = row(number);
    if (!level.panels.empty()) b.field(std::string(level.panels), &M::panels, static_cast<std::size_t>(number - 1));
}

// In the menu's declaration order, which is the level order, each level's
// screen before its panels, but for the first three levels, the 13th and 14th,
// and the last four. Levels past the 23rd declare theirs after the rest.
void add_fields(ClassBuilder<M>& b) {
    auto level = [&b](int number) {
        screen_field(b, number);
        panels_field(b, number);
    };
    screen_field(b, 1);
    b.field("bgMusic", &M::bgMusic).field("level2alifsound", &M::level2alifsound);
    screen_field(b, 2);
    screen_field(b, 3);
    panels_field(b, 2);
    panels_field(b, 23);
    panels_field(b, 3);
    b.field("oneAudio", &M::oneAudio);
    for (int number : {4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13, 15, 16, 17, 18, 19}) level(number);
    for (int number : {20, 22, 23}) screen_field(b, number);
    panels_field(b, 21);
    screen_field(b, 21);
    b.field("introSounds", &M::introSounds).field("levelAudio", &M::levelAudio).field("soundPanel", &M::soundPanel);
    for (int number = 24; number <= level_count; ++number) level(number);
}

}  // namespace

void MainMenuManager::register_class(ClassRegistry& classes) {
    ClassBuilder<M> b("MainMenuManager");
    add_fields(b);
    for (int n = 1; n <= level_count; ++n)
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
