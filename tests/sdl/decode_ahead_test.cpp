// What a tap shows is decoded before the tap: the shipped level's next and
// previous card with the skins the carousel will give them, and the menu
// under it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

#include "app/app.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/layout.h"
#include "platform/sdl/renderer.h"

namespace kc {
namespace {

class DecodeAhead : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        IMG_Init(IMG_INIT_PNG);
        window_ = SDL_CreateWindow("decode ahead", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        painter_ = std::make_unique<SceneRenderer>(renderer_, KIDCARDS_CONTENT_DIR, log_);
        engine_ = std::make_unique<Engine>(backend_, prefs_, app_classes(), install_app_services);
        engine_->load_file(KIDCARDS_CONTENT_DIR "/scene.json");
        for (int i = 0; i < 100; ++i) engine_->run_frame();  // past the splash
        draw();
    }
    void TearDown() override {
        painter_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        IMG_Quit();
        TTF_Quit();
        SDL_Quit();
    }
    void draw() {
        const Scene& scene = engine_->scene();
        painter_->begin(Letterbox::fit(1280, 720, scene.design.width, scene.design.height),
                        Box{0, 0, float(scene.design.width), float(scene.design.height)});
        painter_->draw_scene(layout_scene(scene), scene.base_dir, nullptr);
    }
    void work_ahead() {
        while (painter_->decode_ahead(layout_scene(engine_->scene()), engine_->scene().base_dir)) {}
    }
    // Taps the button, then draws: how many pictures that decoded.
    std::size_t tap(const std::string& path) {
        Node* button = engine_->scene().find(path);
        EXPECT_TRUE(button && engine_->click(*button)) << path;
        engine_->run_frame();
        std::size_t before = painter_->decodings();
        draw();
        return painter_->decodings() - before;
    }

    StderrLog log_{LogLevel::error};
    std::ostringstream trace_;
    HeadlessBackend backend_{trace_};
    MemoryPrefs prefs_;
    std::unique_ptr<Engine> engine_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> painter_;
};

TEST_F(DecodeAhead, OnceALevelsCardsHaveBeenShownNoTapThereOrHomeDecodesAPicture) {
    EXPECT_GT(tap("menu/levels/level6"), 0u) << "a level opened the first time decodes its screen";
    // The first steps show the skins of cards 1 and 2 for the first time.
    work_ahead();
    tap("level6/b");
    work_ahead();
    tap("level6/b");
    work_ahead();
    tap("level6/b1");
    for (const char* path : {"level6/b1", "level6/b", "level6/b", "level6/b1", "level6/home"}) {
        work_ahead();
        EXPECT_EQ(tap(path), 0u) << path;
    }
    work_ahead();
    EXPECT_EQ(tap("menu/levels/level6"), 0u) << "the level's screen was kept while the menu was shown";
}

TEST_F(DecodeAhead, TheCarouselsSkinsBesideTheCardAreDecodedBeforeTheyAreFirstShown) {
    tap("menu/levels/level6");
    for (const char* path : {"level6/b", "level6/b", "level6/b", "level6/b1", "level6/b1"}) {
        work_ahead();
        EXPECT_EQ(tap(path), 0u) << path;
    }
}

TEST_F(DecodeAhead, TheSkinAndArrowsEveryLevelOpensWithAreDecodedWhileTheMenuWaits) {
    const std::size_t cold = tap("menu/levels/level6");
    tap("level6/home");
    painter_ = std::make_unique<SceneRenderer>(renderer_, KIDCARDS_CONTENT_DIR, log_);
    draw();
    work_ahead();
    const std::size_t warm = tap("menu/levels/level6");
    // the small pictures every level opens with (the first card's ornament,
    // the arrows, home); not the card's backdrop and frame, which held ahead
    // would take 2 MB for as long as the menu is shown
    EXPECT_LE(warm + 5, cold);
}

std::vector<Uint32> pixels(SDL_Renderer* renderer) {
    std::vector<Uint32> out(1280 * 720);
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), 1280 * 4), 0);
    return out;
}

TEST_F(DecodeAhead, PicturesDecodedSideBySideDrawTheSameAsOneByOne) {
    const std::size_t side_by_side = tap("menu/levels/level6");
    const auto threaded = pixels(renderer_);
    ASSERT_NE(std::count(threaded.begin(), threaded.end(), threaded.front()), std::ptrdiff_t(threaded.size()));
    tap("level6/home");
    painter_ = std::make_unique<SceneRenderer>(renderer_, KIDCARDS_CONTENT_DIR, log_, false);
    draw();
    EXPECT_EQ(tap("menu/levels/level6"), side_by_side);
    EXPECT_TRUE(pixels(renderer_) == threaded);
}

TEST_F(DecodeAhead, WithoutTheWorkAheadTheNextCardDecodesItsPicture) {
    tap("menu/levels/level6");
    EXPECT_GT(tap("level6/b"), 0u);
}

}  // namespace
}  // namespace kc
