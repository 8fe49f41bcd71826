// The layout check: on every screen of the shipped scene (the menu, every
// level, every card of every lesson, the sound panel), every text and every
// picture is drawn whole. A text is measured with the shipped fonts the way
// the renderer draws it (SDL_ttf, ascent and descent included, shrunk to fit
// its box); a picture by its aspect. Each must lie on the screen, inside the
// scroll view it is in, and under no opaque pixel of a frame, ornament or
// other picture, fill or text drawn over it. Checked at the design size and
// at the smallest window; at 1920 x 1080 no picture may be drawn larger than
// its file; every button a child presses is at least 90 x 90 design pixels.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "app/app.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/layout.h"
#include "platform/sdl/renderer.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

const std::string kContent = KIDCARDS_CONTENT_DIR;
constexpr float kMinTarget = 90;  // design pixels a child's finger needs

std::string box_text(const Box& b) {
    std::ostringstream out;
    out << "[" << std::lround(b.x) << ", " << std::lround(b.y) << ", " << std::lround(b.w) << ", "
        << std::lround(b.h) << "]";
    return out.str();
}

bool inside(const Box& inner, const Box& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

bool overlaps(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool descends_from(const Node* n, const Node* ancestor) {
    for (; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

// A picture file's size and where its opaque pixels are (a summed-area table
// of alpha >= 64), so "is any of it drawn over this box" costs four lookups.
struct Mask {
    int w = 0, h = 0;
    std::vector<int> sum;  // (w + 1) x (h + 1)
    int count(int x0, int y0, int x1, int y1) const {
        x0 = std::clamp(x0, 0, w), x1 = std::clamp(x1, 0, w), y0 = std::clamp(y0, 0, h), y1 = std::clamp(y1, 0, h);
        if (x1 <= x0 || y1 <= y0) return 0;
        auto at = [&](int x, int y) { return sum[size_t(y) * (w + 1) + x]; };
        return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
    }
};

class Measure {
public:
    explicit Measure(std::string base_dir) : base_dir_(std::move(base_dir)), fonts_(kContent, log_) {}

    const Mask* mask(const Picture& picture) {
        const std::string file = picture.file().starts_with('/') ? picture.file() : base_dir_ + "/" + picture.file();
        auto [it, added] = masks_.try_emplace(file);
        if (added) {
            SDL_Surface* raw = IMG_Load(file.c_str());
            if (!raw) return nullptr;
            SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(raw);
            auto m = std::make_unique<Mask>();
            m->w = s->w, m->h = s->h;
            m->sum.assign(size_t(s->w + 1) * (s->h + 1), 0);
            for (int y = 0; y < s->h; ++y) {
                const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
                int line = 0;
                for (int x = 0; x < s->w; ++x) {
                    line += row[4 * x + 3] >= 64;
                    m->sum[size_t(y + 1) * (s->w + 1) + x + 1] = m->sum[size_t(y) * (s->w + 1) + x + 1] + line;
                }
            }
            SDL_FreeSurface(s);
            it->second = std::move(m);
        }
        return it->second.get();
    }

    // The text's drawn box in design pixels at a letterbox scale, as the renderer places it.
    Box text(const TextStyle& style, const Box& box, float scale) {
        int pixels = int(std::lround(style.size * scale));
        int wrap = std::max(1, int(box.w * scale));
        std::string key = style.font + '|' + std::to_string(pixels) + '|' + std::to_string(wrap) + '|' +
                          (style.rtl ? "r" : "l") + style.align + '|' + style.value;
        auto [it, added] = texts_.try_emplace(key);
        if (added) {
            TTF_Font* font = fonts_.get(face_of(style), pixels, style.rtl);
            if (font) {
                TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
                if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, style.value.c_str(), {0, 0, 0, 255}, Uint32(wrap))) {
                    it->second = {s->w, s->h};
                    SDL_FreeSurface(s);
                }
            }
        }
        Box win{box.x * scale, box.y * scale, box.w * scale, box.h * scale};
        Box at = place_text(style, win, it->second.first, it->second.second);
        return Box{at.x / scale, at.y / scale, at.w / scale, at.h / scale};
    }

private:
    std::string base_dir_;
    StderrLog log_;
    Fonts fonts_;
    std::map<std::string, std::unique_ptr<Mask>> masks_;
    std::map<std::string, std::pair<int, int>> texts_;
};

Box picture_box(const Mask* m, const ImageWidget& image, const Box& box) {
    if (!m || !image.preserve_aspect || m->w <= 0 || m->h <= 0) return box;
    float s = std::min(box.w / float(m->w), box.h / float(m->h));
    return Box{box.x + (box.w - m->w * s) / 2, box.y + (box.h - m->h * s) / 2, m->w * s, m->h * s};
}

struct Window {
    int w, h;
};

// Everything wrong with the screen now on show, one line each.
std::vector<std::string> layout_faults(const Scene& scene, Measure& measure, Window window, bool check_sharpness) {
    const float design_w = float(scene.design.width), design_h = float(scene.design.height);
    const float scale = Letterbox::fit(window.w, window.h, scene.design.width, scene.design.height).scale;
    const Box screen{0, 0, design_w, design_h};
    const std::string at = " at " + std::to_string(window.w) + "x" + std::to_string(window.h);
    std::vector<Placed> placed = layout_scene(scene);
    // What lies under a later full-screen fill (a level over the menu) is not on show.
    size_t first = 0;
    for (size_t i = 0; i < placed.size(); ++i)
        if (placed[i].node->color.a > 0 && inside(screen, placed[i].box)) first = i;

    struct Drawn {
        const Placed* p;
        std::vector<Box> content;  // its text and its (non-stretched) picture, as drawn
        std::vector<Box> cover;    // what of it hides what is under it
        const Mask* mask = nullptr;
        Box picture;
    };
    std::vector<Drawn> drawn;
    std::vector<std::string> faults;
    for (size_t i = first; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        const Node& n = *p.node;
        if (p.box.w <= 0 || p.box.h <= 0 || p.clip.w <= 0 || p.clip.h <= 0) continue;
        Drawn d{&p, {}, {}, nullptr, {}};
        if (n.color.a > 0) d.cover.push_back(p.box);
        if (n.image && n.image->picture()) {
            d.mask = measure.mask(*n.image->picture());
            d.picture = picture_box(d.mask, *n.image, p.box);
            if (n.image->preserve_aspect) d.content.push_back(d.picture);
            if (check_sharpness && d.mask && (d.picture.w * 1.5f > d.mask->w + 1 || d.picture.h * 1.5f > d.mask->h + 1))
                faults.push_back(n.path() + ": picture " + n.image->picture()->file() + " (" + std::to_string(d.mask->w) +
                                 "x" + std::to_string(d.mask->h) + ") is drawn at " + box_text(d.picture) +
                                 " design pixels, larger than its file at 1920x1080");
        }
        if (n.text && !n.text->style().value.empty()) {
            Box t = measure.text(n.text->style(), p.box, scale);
            d.content.push_back(t);
            d.cover.push_back(t);
        }
        drawn.push_back(d);
    }
    for (size_t i = 0; i < drawn.size(); ++i) {
        const Drawn& d = drawn[i];
        const Node& n = *d.p->node;
        bool scrolled = false;  // inside a scroll view: may be scrolled out of sight, or part way
        for (const Node* up = n.parent(); up; up = up->parent()) scrolled = scrolled || up->scroll;
        for (const Box& whole : d.content) {
            const Box c = whole.intersect(d.p->clip);  // what of it can be seen
            if (c.w <= 0 || c.h <= 0) continue;
            if (!scrolled && !inside(whole, screen))
                faults.push_back(n.path() + ": drawn at " + box_text(whole) + ", off the screen " + box_text(screen) + at);
            else if (!scrolled && !inside(whole, d.p->clip))
                faults.push_back(n.path() + ": drawn at " + box_text(whole) + ", cut by its view " + box_text(d.p->clip) + at);
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                const Drawn& o = drawn[j];
                if (descends_from(o.p->node, &n)) continue;  // a label on its own tile
                bool hidden = false;
                for (const Box& b : o.cover) hidden = hidden || overlaps(c, b);
                if (!hidden && o.mask && overlaps(c, o.picture)) {
                    // the opaque pixels of the picture drawn over it, in the file's pixels
                    float kx = o.mask->w / o.picture.w, ky = o.mask->h / o.picture.h;
                    int x0 = int(std::floor((c.x - o.picture.x) * kx)), x1 = int(std::ceil((c.x + c.w - o.picture.x) * kx));
                    int y0 = int(std::floor((c.y - o.picture.y) * ky)), y1 = int(std::ceil((c.y + c.h - o.picture.y) * ky));
                    hidden = o.mask->count(x0, y0, x1, y1) > 0;
                }
                if (hidden)
                    faults.push_back(n.path() + ": drawn at " + box_text(c) + ", under " + o.p->node->path() + " " +
                                     box_text(o.p->box) + at);
            }
        }
        // the parents' corner and the gate in front of it are for grown-ups
        const bool grown_ups = n.path().starts_with("level22/") || n.path().starts_with("gate/");
        if (n.button && !grown_ups && (d.p->box.w < kMinTarget || d.p->box.h < kMinTarget))
            faults.push_back(n.path() + ": a button of " + box_text(d.p->box) + ", smaller than 90 x 90" + at);
    }
    return faults;
}

class LayoutCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        IMG_Init(IMG_INIT_PNG);
    }
    static void TearDownTestSuite() {
        IMG_Quit();
        TTF_Quit();
    }

    void load(const std::string& file) {
        engine_ = std::make_unique<Engine>(backend_, prefs_, app_classes(), install_app_services);
        engine_->load_file(file);
        measure_ = std::make_unique<Measure>(std::filesystem::path(file).parent_path().string());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->run_frame();
    }
    bool click(const std::string& path) {
        Node* n = engine_->scene().find(path);
        if (!n || !engine_->click(*n)) return false;
        frames(1);
        return true;
    }
    // Every fault on the screen now, at the design size, the smallest window and 1920 x 1080.
    void check(const std::string& screen) {
        for (Window w : {Window{1280, 720}, Window{kMinWindowWidth, kMinWindowHeight}}) {
            for (const std::string& f : layout_faults(engine_->scene(), *measure_, w, false))
                if (seen_.insert(f).second) faults_.push_back(screen + ": " + f);
        }
        for (const std::string& f : layout_faults(engine_->scene(), *measure_, Window{1920, 1080}, true))
            if (f.find("larger than its file") != std::string::npos && seen_.insert(f).second)
                faults_.push_back(screen + ": " + f);
    }
    std::string report() const {
        std::string out;
        for (const std::string& f : faults_) out += f + "\n";
        return out;
    }

    std::ostringstream trace_;
    HeadlessBackend backend_{trace_};
    MemoryPrefs prefs_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Measure> measure_;
    std::vector<std::string> faults_;
    std::set<std::string> seen_;
};

TEST_F(LayoutCheck, EveryScreenOfTheShippedSceneShowsEveryTextAndPictureWhole) {
    load(kContent + "/scene.json");
    frames(100);  // past the splash
    check("menu");
    Node* levels = engine_->scene().find("menu/levels");
    ASSERT_NE(levels, nullptr);
    int screens = 1;
    for (Node* tile : levels->children()) {
        const std::string level = tile->name().substr(5);  // menu/levels/levelN
        ASSERT_TRUE(click(tile->path())) << tile->path();
        auto open_level = [&] {
            for (Node* top : engine_->scene().root().children())
                if (top->active() && (top->name() == "level" + level || top->name() == "Level" + level))
                    return top->path();
            return std::string();
        };
        std::string node = open_level();
        if (node.empty() && engine_->scene().find("gate") && engine_->scene().find("gate")->active()) {
            // a grown-ups' tile: the gate, then the level opened as the gate would
            check("gate");
            ++screens;
            ASSERT_TRUE(click("gate/box/close"));
            Controller* menu = engine_->find_one("MainMenuManager");
            ASSERT_NE(menu, nullptr);
            engine_->call(*menu, engine_->classes().find("MainMenuManager")->op_index("LevelSelection" + level), {});
            frames(1);
            node = open_level();
        }
        ASSERT_FALSE(node.empty()) << "level " << level << " did not open";
        check(node);
        ++screens;
        if (Node* cards = engine_->scene().find(node + "/cards")) {
            for (Node* selector : cards->children()) {
                ASSERT_TRUE(click(selector->path())) << selector->path();
                check(selector->path());
                ++screens;
            }
        }
        if (node == "level22" && click("level22/whatExplored")) {
            check("level22/explored");
            ++screens;
            ASSERT_TRUE(click("level22/explored/home"));
        }
        if (node == "level22" && click("level22/sound")) {
            check("soundPanel");
            click("soundPanel/box/close");
            continue;
        }
        ASSERT_TRUE(click(node + "/home")) << node;
    }
    // the daily limit: the sign a minute before the end, then the goodnight screen and its choice
    prefs_.set("dailyMinutes", 1);
    frames(1);
    check("timeSign");
    frames(60 * 61);
    check("rest");
    Node* choice = engine_->scene().find("rest/choice");
    ASSERT_NE(choice, nullptr);
    choice->show();
    frames(1);
    check("rest/choice");
    screens += 3;
    std::cout << "layout check: " << screens << " screens, " << faults_.size() << " faults\n";
    EXPECT_TRUE(faults_.empty()) << report();
}

TEST_F(LayoutCheck, FindsATextMovedUnderAFrame) {
    for (const char* fixture : {"layout_ok.json", "layout_text_under_frame.json"}) {
        SCOPED_TRACE(fixture);
        faults_.clear();
        seen_.clear();
        load(std::string(KIDCARDS_TEST_FIXTURES) + "/sdl/" + fixture);
        check("card");
        if (std::string(fixture) == "layout_ok.json") {
            EXPECT_TRUE(faults_.empty()) << report();
        } else {
            ASSERT_EQ(faults_.size(), 2u) << report();  // at both window sizes
            EXPECT_NE(faults_[0].find("card/panel/word: drawn at ["), std::string::npos) << faults_[0];
            EXPECT_NE(faults_[0].find("under card/frame [100, 100, 400, 300] at 1280x720"), std::string::npos) << faults_[0];
        }
    }
}

}  // namespace
}  // namespace kc::testkit
