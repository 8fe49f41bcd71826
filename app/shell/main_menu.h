// The main menu: it stays underneath everything, opens the 23 level screens
// over itself and returns to itself, offering an interstitial on the way.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/lessons/lesson_table.h"
#include "platform/controller.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace kc {

class MainMenuManager : public Controller {
public:
    // 0: no level opened yet; 1: a level or the sound panel is open (the
    // back key returns); 2: the menu has been returned to.
    static inline std::int32_t backbtn = 0;

    // Each level's screen node and its lesson's card panels, by level number
    // less one; their field names come from the lesson table.
    std::array<Ref<Node>, level_count> screens;
    std::array<RefArray<Node>, level_count> panels;

    Ref<AudioChannel> bgMusic;
    RefArray<AudioChannel> level2alifsound;
    RefArray<AudioChannel> oneAudio;
    RefArray<AudioChannel> introSounds;
    RefArray<AudioChannel> levelAudio;
    Ref<Node> soundPanel;

    static constexpr bool pure_tick = true;
    void tick() override;

    // Opens level `number` (1 to 23) as its row of the lesson table says.
    void open_level(int number);
    void back();
    static constexpr std::size_t kParentsCornerLevel = 22;
    void back1() { back(); }
    void SoundPanelActive();
    void OnRateUSclick(const std::string& s);
    void quit();
    void next() {}

    static void register_class(ClassRegistry& classes);

private:
    void tell_recorder_corner_closed();
};

}  // namespace kc
