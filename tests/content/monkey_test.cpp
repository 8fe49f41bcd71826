// A child let loose on the shipped app: thousands of presses on whatever
// button is active, ticks between them, the back key now and then. No
// operation may stop on a missing reference or a short array.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include "app/app.h"
#include "platform/headless/headless_backend.h"

namespace kc::testkit {
namespace {

TEST(ShippedApp, RandomPressesNeverStopAnOperation) {
    std::ostringstream trace;
    HeadlessBackend backend(trace);
    backend.set_android(true);
    MemoryPrefs prefs;
    Engine engine(backend, prefs, app_classes(), install_app_services);
    engine.load_file(KIDCARDS_CONTENT_DIR "/scene.json");
    std::mt19937 random(20261230);
    std::set<std::string> pressed;
    for (int i = 0; i < 100; ++i) engine.run_frame();
    for (int press = 0; press < 3000; ++press) {
        std::vector<Node*> buttons;
        for (auto& node : engine.scene().nodes())
            if (node->button && node->active()) buttons.push_back(node.get());
        ASSERT_FALSE(buttons.empty());
        Node* pick = buttons[random() % buttons.size()];
        // Quit would end the run; the parents' corner's button is pressed like the others otherwise.
        if (pick->button->click.valid() &&
            pick->button->click.target->def().ops[std::size_t(pick->button->click.op)].name == "quiting")
            continue;
        engine.click(*pick);
        pressed.insert(pick->path());
        backend.set_back_held(random() % 20 == 0);
        for (int f = int(random() % 3); f >= 0; --f) engine.run_frame();
        std::string text = "\n" + trace.str();
        auto stop = text.find("\nstopped ");
        ASSERT_EQ(stop, std::string::npos) << "after pressing " << pick->path() << ":\n"
                                           << text.substr(stop + 1, text.find('\n', stop + 1) - stop - 1);
        trace.str("");
    }
    // The walk reached well beyond the menu: most of the app's buttons were pressed.
    EXPECT_GT(pressed.size(), 300u);
}

}  // namespace
}  // namespace kc::testkit
