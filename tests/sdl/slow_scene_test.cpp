#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.h"
#include "platform/sdl/sdl_app.h"

namespace kc {
namespace {

// The scene loads while the window opens: a scene that takes longer to read
// than the window to open, and then fails, is refused like any other.
TEST(Window, ASceneThatFailsAfterTheWindowHasOpenedIsAnErrorNotACrash) {
    auto file = std::filesystem::temp_directory_path() / ("kidcards-slow-scene-" + std::to_string(getpid()) + ".json");
    {
        std::ofstream out(file);
        out << "{\"padding\": [";
        for (int i = 0; i < 200000; ++i) out << (i ? "," : "") << R"({"a": [1, 2, 3, 4, 5, 6, 7, 8], "b": "words"})";
        out << "], \"root\": 5}";
    }
    SdlOptions options;
    options.scene_file = file.string();
    options.mute = true;
    EXPECT_THROW(SdlApp(options, KIDCARDS_CONTENT_DIR, app_classes(), install_app_services), LoadError);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace kc
