// The main menu: it stays underneath everything, opens the 23 level screens
// over itself and returns to itself, offering an interstitial on the way.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controller.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace kc {

class MainMenuManager : public Controller {
public:
    // 0: no level opened yet; 1: a level or the sound panel is open (the
    // back key returns); 2: the menu has been returned to.
    static inline std::int32_t backbtn = 0;

    Ref<Node> Level1;
    Ref<AudioChannel> bgMusic;
    RefArray<AudioChannel> level2alifsound;
    Ref<Node> Level2;
    Ref<Node> Level3;
    RefArray<Node> alifanar;
    RefArray<Node> alifanar1;
    RefArray<Node> one;
    RefArray<AudioChannel> oneAudio;
    Ref<Node> level4;
    RefArray<Node> fruits;
    Ref<Node> level5;
    RefArray<Node> vegetables;
    Ref<Node> level6;
    RefArray<Node> animalss;
    Ref<Node> level7;
    RefArray<Node> wildAnimalss;
    Ref<Node> level8;
    RefArray<Node> birds;
    Ref<Node> level9;
    RefArray<Node> sports;
    Ref<Node> level10;
    RefArray<Node> vehicles;
    Ref<Node> level11;
    RefArray<Node> Occupation;
    Ref<Node> level12;
    RefArray<Node> Shapes;
    Ref<Node> level14;
    RefArray<Node> Kitchen;
    Ref<Node> level13;
    RefArray<Node> colors;
    Ref<Node> level15;
    RefArray<Node> seasonsView;
    Ref<Node> level16;
    RefArray<Node> ComparisonView;
    Ref<Node> level17;
    RefArray<Node> SensesView;
    Ref<Node> level18;
    RefArray<Node> WeekDays;
    Ref<Node> level19;
    RefArray<Node> Months;
    Ref<Node> level20;
    Ref<Node> level22;
    Ref<Node> level23;
    RefArray<Node> Family;
    Ref<Node> level21;
    RefArray<AudioChannel> introSounds;
    RefArray<AudioChannel> levelAudio;
    Ref<Node> soundPanel;

    void tick() override;

    // Opens level `number` (1 to 23) as the level table says.
    void open_level(int number);
    void back();
    void back1() { back(); }
    void SoundPanelActive();
    void OnRateUSclick(const std::string& s);
    void quit();
    void next() {}

    static void register_class(ClassRegistry& classes);
};

}  // namespace kc
