// Presses that arrive in the same frame as the menu's opening of a level,
// before any tick, on the shipped app.
#include <gtest/gtest.h>

#include <sstream>

#include "app/app.h"
#include "app/lessons/lesson_table.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

// The shown buttons that call `op` on an object of class `cls`.
std::vector<Node*> shown_buttons(Engine& engine, std::string_view cls, std::string_view op) {
    std::vector<Node*> out;
    for (auto& node : engine.scene().nodes()) {
        if (!node->button || !node->active() || !node->button->click.valid()) continue;
        const Binding& b = node->button->click;
        if (b.target->def().name == cls && b.target->def().ops[std::size_t(b.op)].name == op) out.push_back(node.get());
    }
    return out;
}

TEST(SameFramePresses, AReopenedLevelShowsTheButtonsOfItsFirstCardAtOnce) {
    std::ostringstream trace;
    HeadlessBackend backend(trace);
    MemoryPrefs prefs;
    Engine engine(backend, prefs, app_classes(), install_app_services);
    engine.load_file(KIDCARDS_CONTENT_DIR "/scene.json");
    for (int i = 0; i < 100; ++i) engine.run_frame();
    int checked = 0;
    for (const LevelRow& row : level_table()) {
        if (!row.has_lesson() || !row.profile->menu_resets) continue;
        SCOPED_TRACE(std::string(row.lesson));
        const std::string open = "LevelSelection" + std::to_string(row.level);
        call_menu(engine, open);
        engine.run_frame();
        for (int step = 0; step < 3; ++step) {
            auto next = shown_buttons(engine, row.lesson, "next");
            ASSERT_FALSE(next.empty());
            engine.click(*next.front());
            engine.run_frame();
        }
        ASSERT_EQ(*row.card, 3);
        call_menu(engine, "back");
        call_menu(engine, open);  // and no tick before the presses
        EXPECT_TRUE(shown_buttons(engine, row.lesson, "prev").empty());
        for (Node* prev : shown_buttons(engine, row.lesson, "prev")) engine.click(*prev);
        EXPECT_EQ(*row.card, 0);
        call_menu(engine, "back");
        engine.run_frame();
        ++checked;
    }
    EXPECT_GE(checked, 20);
    EXPECT_EQ(("\n" + trace.str()).find("\nstopped "), std::string::npos) << trace.str();
}

}  // namespace
}  // namespace kc::testkit
