// The layout check: on every screen of the shipped scene (the menu, every
// level, every card of every lesson, the gallery at each step, the sound
// panel), every text and every picture is drawn whole. A text is measured
// with the shipped fonts the way the renderer draws it (SDL_ttf, ascent and
// descent included, wrapped at its box's width, shrunk to fit its box); a
// picture by its aspect. Each must lie on the screen, whole in the scroll view
// it is in or out of it, and under no opaque pixel of a frame, ornament or
// other picture, fill or text drawn over it. A text whose box holds one line
// must not wrap, and no text may be drawn smaller than the others of its
// role (the letters of the 26 cards, the words of the menu); a text on a tile
// or panel, and a tile on a panel or background, keeps a margin from its
// edge. Checked at the design size, at the smallest window and at 1920 x
// 1080, where no picture may be drawn larger than its file; every button a
// child presses is at least 90 x 90 design pixels.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

#include "app/app.h"
#include "app/lessons/find_it_game.h"
#include "app/lessons/lesson_table.h"
#include "app/lessons/stickers.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/language_pack.h"
#include "platform/layout.h"
#include "platform/sdl/renderer.h"
#include "platform/settings.h"
#include "tests/support/trace_run.h"

namespace kc::testkit {
namespace {

const std::string kContent = KIDCARDS_CONTENT_DIR;
constexpr float kMinTarget = 90;  // design pixels a child's finger needs
// Design pixels between a tile that is a button and the edge of the panel or
// background it is on: past the rim that the shipped tiles draw around
// themselves. (A round button may sit on a panel's corner.)
constexpr float kButtonMargin = 12;
// A text's glyphs keep a tenth of its size (6 design pixels at least) from
// the edge of the tile it is on.
float text_margin(const TextStyle& style) { return std::max(6.f, 0.1f * style.size); }

std::string box_text(const Box& b) {
    std::ostringstream out;
    out << "[" << std::lround(b.x) << ", " << std::lround(b.y) << ", " << std::lround(b.w) << ", " << std::lround(b.h)
        << "]";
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

// A text as drawn, in design pixels.
struct DrawnText {
    Box box;  // its lines, placed in the node's box
    Box ink;  // the pixels of its glyphs
    int lines = 1;
    bool one_line_box = false;  // the box is too short for a second line
    float size = 0;             // the font's size as drawn, shrinking included
};

// A text rendered at a window's pixel size, in its pixels.
struct Rendered {
    int w = 0, h = 0;
    Box ink;
    int lines = 0;
    int two_lines = 0;  // the height two lines of the font take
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

    // The text as the renderer places it in its box, at a letterbox scale.
    DrawnText text(const TextStyle& style, const Box& box, float scale) {
        int pixels = int(std::lround(style.size * scale));
        int wrap = std::max(1, int(box.w * scale));
        std::string key = style.font + '|' + std::to_string(pixels) + '|' + std::to_string(wrap) + '|' +
                          (style.rtl ? "r" : "l") + style.align + '|' + style.value;
        auto [it, added] = texts_.try_emplace(key);
        if (added) it->second = render(style, pixels, wrap);
        const Rendered& r = it->second;
        Box win{box.x * scale, box.y * scale, box.w * scale, box.h * scale};
        Box at = place_text(style, win, r.w, r.h);
        const float shrink = r.w > 0 ? at.w / float(r.w) : 1;
        auto design = [scale](const Box& b) { return Box{b.x / scale, b.y / scale, b.w / scale, b.h / scale}; };
        DrawnText out;
        out.box = design(at);
        out.ink = design(Box{at.x + r.ink.x * shrink, at.y + r.ink.y * shrink, r.ink.w * shrink, r.ink.h * shrink});
        out.lines = r.lines;
        out.one_line_box = win.h < float(r.two_lines);
        out.size = style.size * shrink;
        return out;
    }

private:
    // How many lines the longest of the text's own lines wraps onto, and the
    // height two lines of its face take.
    std::pair<int, int> wrapped_lines(const TextStyle& style, int pixels, int wrap) {
        int lines = 0, two = 0;
        for (std::size_t start = 0; start <= style.value.size();) {
            auto end = std::min(style.value.find('\n', start), style.value.size());
            TextStyle line = style;
            line.value = style.value.substr(start, end - start);
            // an Urdu line is drawn as tall as a line of the style's own face (render_text)
            TTF_Font* font = fonts_.get(face_of(style), pixels, style.rtl);
            SDL_Surface* s = font ? render_text(fonts_, line, pixels, wrap) : nullptr;
            if (s) {
                const int height = TTF_FontHeight(font), skip = std::max(1, TTF_FontLineSkip(font));
                lines = std::max(lines, 1 + std::max(0, int(std::lround(float(s->h - height) / float(skip)))));
                two = std::max(two, height + skip);
                SDL_FreeSurface(s);
            }
            start = end + 1;
        }
        return {lines, two};
    }

    Rendered render(const TextStyle& style, int pixels, int wrap) {
        Rendered r;
        SDL_Surface* raw = render_text(fonts_, style, pixels, wrap);
        if (!raw) return r;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(raw);
        r.w = s->w, r.h = s->h;
        std::tie(r.lines, r.two_lines) = wrapped_lines(style, pixels, wrap);
        int x0 = s->w, y0 = s->h, x1 = 0, y1 = 0;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x)
                if (row[4 * x + 3] >= 64)
                    x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
        }
        r.ink = x1 > x0 ? Box{float(x0), float(y0), float(x1 - x0), float(y1 - y0)} : Box{0, 0, 0, 0};
        SDL_FreeSurface(s);
        return r;
    }

    std::string base_dir_;
    StderrLog log_;
    Fonts fonts_;
    std::map<std::string, std::unique_ptr<Mask>> masks_;
    std::map<std::string, Rendered> texts_;
};

Box picture_box(const Mask* m, const ImageWidget& image, const Box& box) {
    if (!m || !image.preserve_aspect || m->w <= 0 || m->h <= 0) return box;
    float s = std::min(box.w / float(m->w), box.h / float(m->h));
    return Box{box.x + (box.w - m->w * s) / 2, box.y + (box.h - m->h * s) / 2, m->w * s, m->h * s};
}

struct Window {
    int w, h;
};

// The size a text is drawn at, for comparing it with the others of its role:
// the texts of one style that are children of nodes of one kind, the same
// but for their numbers (the letter of each card, the word of each menu tile,
// the letters of a strip of card buttons).
struct TextSize {
    std::string role, path;
    float size;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "level2/panels/card12" -> "level#/panels/card#"
std::string without_numbers(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
        if (!is_digit(s[i])) out += s[i];
        else if (i == 0 || !is_digit(s[i - 1])) out += '#';
    return out;
}

std::string role_of(const Node& n) {
    const std::string parent = n.parent() ? without_numbers(n.parent()->path()) : "";
    const bool numbered = std::any_of(n.name().begin(), n.name().end(), is_digit);
    const TextStyle& style = n.text->style();
    std::ostringstream out;
    out << parent << '/' << (numbered ? without_numbers(n.name()) : "*") << " (" << style.font << ' ' << style.size
        << ')';
    return out.str();
}

struct Drawn {
    const Placed* p;
    std::vector<Box> content;  // its text and its (non-stretched) picture, as drawn
    std::vector<Box> cover;    // what of it hides what is under it
    const Mask* mask = nullptr;
    Box picture;
    std::optional<DrawnText> text;
};

// Whether the box lies on the opaque pixels of what `d` draws (its picture, or its fill).
bool on_opaque(const Drawn& d, const Box& b, bool picture) {
    if (!picture) return inside(b, d.p->box, 0);
    if (!inside(b, d.picture, 0) || d.picture.w <= 0 || d.picture.h <= 0) return false;
    const float kx = d.mask->w / d.picture.w, ky = d.mask->h / d.picture.h;
    const int x0 = int(std::floor((b.x - d.picture.x) * kx)), x1 = int(std::ceil((b.x + b.w - d.picture.x) * kx));
    const int y0 = int(std::floor((b.y - d.picture.y) * ky)), y1 = int(std::ceil((b.y + b.h - d.picture.y) * ky));
    return d.mask->count(x0, y0, x1, y1) >= (x1 - x0) * (y1 - y0);
}

// What a text or a button sits on: the nearest picture drawn at or before
// drawn[last] (a text's own tile comes first) with an opaque pixel under the
// point, or for a text a fill (a coloured button). The screen's own
// background is left out: the screen check covers it.
struct Tile {
    const Drawn* d = nullptr;
    bool picture = false;
};
Tile tile_under(const std::vector<Drawn>& drawn, size_t last, bool text, float x, float y, const Box& screen) {
    for (size_t j = last + (text ? 1 : 0); j-- > 0;) {
        const Drawn& o = drawn[j];
        if (!o.p->clip.contains(x, y)) continue;
        if (o.mask && on_opaque(o, Box{x, y, 0.01f, 0.01f}, true)) return {&o, true};
        if (text && o.p->node->color.a > 0 && o.p->box.contains(x, y))
            return inside(screen, o.p->box) ? Tile{} : Tile{&o, false};
    }
    return {};
}

// A grown-ups' control: its press asks the gate, whose answer runs the button of its hidden child "grownUp".
bool asks_the_gate(const Node& n) {
    return std::any_of(n.children().begin(), n.children().end(),
                       [](const Node* c) { return c->name() == "grownUp" && c->button; });
}

Box grown(const Box& b, float by) { return Box{b.x - by, b.y - by, b.w + 2 * by, b.h + 2 * by}; }

// Everything wrong with the screen now on show, one line each; the size of
// every text goes to `sizes`.
std::vector<std::string> layout_faults(const Scene& scene, Measure& measure, Window window, bool check_sharpness,
                                       std::vector<TextSize>* sizes = nullptr) {
    const float design_w = float(scene.design.width), design_h = float(scene.design.height);
    const float scale = Letterbox::fit(window.w, window.h, scene.design.width, scene.design.height).scale;
    const Box screen{0, 0, design_w, design_h};
    const std::string at = " at " + std::to_string(window.w) + "x" + std::to_string(window.h);
    std::vector<Placed> placed = layout_scene(scene);
    // What lies under a later full-screen fill (a level over the menu) is not on show.
    size_t first = 0;
    for (size_t i = 0; i < placed.size(); ++i)
        if (placed[i].node->color.a > 0 && inside(screen, placed[i].box)) first = i;

    std::vector<Drawn> drawn;
    std::vector<std::string> faults;
    for (size_t i = first; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        const Node& n = *p.node;
        if (p.box.w <= 0 || p.box.h <= 0 || p.clip.w <= 0 || p.clip.h <= 0) continue;
        Drawn d{&p, {}, {}, nullptr, {}, std::nullopt};
        if (n.color.a > 0) d.cover.push_back(p.box);
        if (n.image && n.image->picture()) {
            d.mask = measure.mask(*n.image->picture());
            d.picture = picture_box(d.mask, *n.image, p.box);
            if (n.image->preserve_aspect) d.content.push_back(d.picture);
            if (check_sharpness && d.mask && (d.picture.w * 1.5f > d.mask->w + 1 || d.picture.h * 1.5f > d.mask->h + 1))
                faults.push_back(n.path() + ": picture " + n.image->picture()->file() + " (" +
                                 std::to_string(d.mask->w) + "x" + std::to_string(d.mask->h) + ") is drawn at " +
                                 box_text(d.picture) + " design pixels, larger than its file at 1920x1080");
        }
        if (n.text && !n.text->style().value.empty()) {
            d.text = measure.text(n.text->style(), p.box, scale);
            d.content.push_back(d.text->box);
            d.cover.push_back(d.text->box);
        }
        drawn.push_back(d);
    }
    for (size_t i = 0; i < drawn.size(); ++i) {
        const Drawn& d = drawn[i];
        const Node& n = *d.p->node;
        bool scrolled = false;  // inside a scroll view: whole in it, or out of it
        for (const Node* up = n.parent(); up; up = up->parent()) scrolled = scrolled || up->scroll;
        for (const Box& whole : d.content) {
            const Box c = whole.intersect(d.p->clip);  // what of it can be seen
            if (c.w <= 0 || c.h <= 0) continue;
            if (!scrolled && !inside(whole, screen))
                faults.push_back(n.path() + ": drawn at " + box_text(whole) + ", off the screen " + box_text(screen) +
                                 at);
            else if (!inside(whole, d.p->clip))
                faults.push_back(n.path() + ": drawn at " + box_text(whole) + ", cut by its view " +
                                 box_text(d.p->clip) + at);
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                const Drawn& o = drawn[j];
                if (descends_from(o.p->node, &n)) continue;  // a label on its own tile
                bool hidden = false;
                for (const Box& b : o.cover) hidden = hidden || overlaps(c, b);
                if (!hidden && o.mask && overlaps(c, o.picture)) {
                    // the opaque pixels of the picture drawn over it, in the file's pixels
                    float kx = o.mask->w / o.picture.w, ky = o.mask->h / o.picture.h;
                    int x0 = int(std::floor((c.x - o.picture.x) * kx)),
                        x1 = int(std::ceil((c.x + c.w - o.picture.x) * kx));
                    int y0 = int(std::floor((c.y - o.picture.y) * ky)),
                        y1 = int(std::ceil((c.y + c.h - o.picture.y) * ky));
                    hidden = o.mask->count(x0, y0, x1, y1) > 0;
                }
                if (hidden)
                    faults.push_back(n.path() + ": drawn at " + box_text(c) + ", under " + o.p->node->path() + " " +
                                     box_text(o.p->box) + at);
            }
        }
        if (d.text) {
            const DrawnText& t = *d.text;
            const std::string& value = n.text->style().value;
            if (t.one_line_box && t.lines > 1)
                faults.push_back(n.path() + ": \"" + value + "\" wraps onto " + std::to_string(t.lines) +
                                 " lines in a box of one line " + box_text(d.p->box) + at);
            const Tile tile = tile_under(drawn, i, true, t.ink.centre_x(), t.ink.centre_y(), screen);
            const float margin = text_margin(n.text->style());
            if (tile.d && t.ink.w > 0 && !on_opaque(*tile.d, grown(t.ink, margin), tile.picture))
                faults.push_back(n.path() + ": \"" + value + "\" drawn at " + box_text(t.ink) + ", closer than " +
                                 std::to_string(std::lround(margin)) + " to the edge of " + tile.d->p->node->path() +
                                 " " + box_text(tile.picture ? tile.d->picture : tile.d->p->box) + at);
            // English over Urdu shrinks with its box's height, as two lines in a box of one must
            if (sizes && n.text->style().value.find('\n') == std::string::npos)
                sizes->push_back(TextSize{role_of(n) + at, n.path(), t.size});
        }
        // a tile (a stretched picture, or a fill) that is a button, on a panel or a background
        if (n.button && ((d.mask && !n.image->preserve_aspect) || n.color.a > 0)) {
            const Box b = d.p->box;
            const Tile tile = tile_under(drawn, i, false, b.centre_x(), b.centre_y(), screen);
            if (tile.d && !on_opaque(*tile.d, grown(b, kButtonMargin), tile.picture))
                faults.push_back(n.path() + ": a button at " + box_text(b) + ", closer than " +
                                 std::to_string(std::lround(kButtonMargin)) + " to the edge of " +
                                 tile.d->p->node->path() + " " +
                                 box_text(tile.picture ? tile.d->picture : tile.d->p->box) + at);
        }
        // the parents' corner, the gate in front of it and a control that asks the gate are for grown-ups
        const bool grown_ups = n.path().starts_with("level22/") || n.path().starts_with("gate/") || asks_the_gate(n);
        if (n.button && !grown_ups && (d.p->box.w < kMinTarget || d.p->box.h < kMinTarget))
            faults.push_back(n.path() + ": a button of " + box_text(d.p->box) + ", smaller than 90 x 90" + at);
    }
    return faults;
}

// The texts drawn smaller than the largest of their role, one line each.
std::vector<std::string> size_faults(const std::vector<TextSize>& sizes) {
    std::map<std::string, std::map<std::string, float>> roles;  // role -> path -> the smallest it was drawn
    for (const TextSize& t : sizes) {
        auto [it, added] = roles[t.role].try_emplace(t.path, t.size);
        if (!added) it->second = std::min(it->second, t.size);
    }
    std::vector<std::string> faults;
    for (const auto& [role, paths] : roles) {
        auto largest = std::max_element(paths.begin(), paths.end(),
                                        [](const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& [path, size] : paths)
            if (size < largest->second * 0.98f)
                faults.push_back(path + ": drawn at " + std::to_string(std::lround(size)) +
                                 " pixels, smaller than the " + std::to_string(std::lround(largest->second)) + " of " +
                                 largest->first + ", " + role);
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
        for (Window w : {Window{1280, 720}, Window{kMinWindowWidth, kMinWindowHeight}, Window{1920, 1080}})
            for (const std::string& f : layout_faults(engine_->scene(), *measure_, w, w.w == 1920, &sizes_))
                add(screen + ": " + f);
    }
    // The texts drawn smaller than others of their role, on any screen checked so far.
    void check_sizes() {
        for (const std::string& f : size_faults(sizes_)) add(f);
    }
    void add(const std::string& fault) {
        if (seen_.insert(fault).second) faults_.push_back(fault);
    }
    void check_every_screen(const std::string& language);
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
    std::vector<TextSize> sizes_;
};

// Every screen of the shipped scene in the card language `language`.
void LayoutCheck::check_every_screen(const std::string& language) {
    settings::language.write(prefs_, language);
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
            call_menu(*engine_, "LevelSelection" + level);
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
        if (node == "level20") {
            // the gallery at each of its steps to the right and back
            for (const char* button : {"level20/right", "level20/left"})
                for (int step = 1; step <= 8; ++step) {
                    ASSERT_TRUE(click(button));
                    check(std::string(button) + " x" + std::to_string(step));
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
    check_sizes();
    std::cout << "layout check (" << language << "): " << screens << " screens, " << faults_.size() << " faults\n";
    EXPECT_TRUE(faults_.empty()) << report();
}

TEST_F(LayoutCheck, EveryScreenOfTheShippedSceneShowsEveryTextAndPictureWhole) { check_every_screen("en"); }

// The other card languages the packs ship: Urdu, and English over Urdu.
class ShippedLayout : public LayoutCheck, public ::testing::WithParamInterface<const char*> {};
TEST_P(ShippedLayout, EveryScreenShowsEveryTextAndPictureWhole) { check_every_screen(GetParam()); }
INSTANTIATE_TEST_SUITE_P(CardLanguages, ShippedLayout, ::testing::Values("ur", "en+ur"), [](const auto& info) {
    return std::string(info.param) == "ur" ? std::string("Urdu") : std::string("Both");
});

// Each fixture's faults at the design size: every one expected is found, and nothing else.
TEST_F(LayoutCheck, FindsWhatIsHiddenWrappedShrunkOrCrowded) {
    struct Case {
        const char* fixture;
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {"layout_ok.json", {}},
        {"layout_text_under_frame.json", {"card/panel/word: drawn at [", "under card/frame [100, 100, 400, 300]"}},
        {"layout_crowded.json",
         {"screen/panel/key: a button at [46, 140, 100, 100], closer than 12 to the edge of screen/panel",
          "screen/day/word: \"Wednesday\" drawn at [", "closer than 6 to the edge of screen/day [660, 40, 330, 120]",
          "screen/card1/letter: \"Mm\" wraps onto 2 lines in a box of one line [800, 300, 100, 90]",
          "screen/card1/letter: drawn at 33 pixels, smaller than the 64 of screen/card0/letter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        faults_.clear();
        seen_.clear();
        sizes_.clear();
        load(std::string(KIDCARDS_TEST_FIXTURES) + "/sdl/" + c.fixture);
        check("card");
        check_sizes();
        std::vector<std::string> found;
        for (const std::string& f : faults_)
            if (f.ends_with(" at 1280x720")) found.push_back(f);
        for (const std::string& expected : c.faults)
            EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                    [&](const std::string& f) { return f.find(expected) != std::string::npos; }))
                << "no fault with: " << expected << "\n"
                << report();
        for (const std::string& f : found)
            EXPECT_TRUE(std::any_of(c.faults.begin(), c.faults.end(),
                                    [&](const std::string& e) { return f.find(e) != std::string::npos; }))
                << "unexpected: " << f;
        // the same faults at the other window sizes
        EXPECT_EQ(faults_.size(), 3 * found.size()) << report();
    }
}

// The find-it game of every level (a question, a right answer, the round's
// end) and every page of the sticker book.
TEST_F(LayoutCheck, TheGamesAndTheStickerBookShowEveryTextAndPictureWhole) {
    load(kContent + "/scene.json");
    frames(100);
    auto* game = static_cast<findItGame*>(engine_->find_one("findItGame"));
    ASSERT_NE(game, nullptr);
    int screens = 0;
    for (const StickerPage& page : sticker_pages()) {
        const std::string screen(level_table().at(std::size_t(page.level - 1)).screen);
        ASSERT_TRUE(click("menu/levels/level" + std::to_string(page.level)));
        ASSERT_TRUE(click(screen + "/play")) << screen;
        for (int question = 0; question < findItGame::round_length && game->answer() >= 0; ++question) {
            check(screen + " game, question " + std::to_string(question));
            ASSERT_TRUE(click(game->choices[game->answer()].path()));
            check(screen + " game, a right answer");
            screens += 2;
            frames(220);  // the next question comes 1.2 s later, 3.5 s after a letter
        }
        ASSERT_TRUE(game->reward->active()) << screen << ": the round did not end";
        check(screen + " game, the round's end");
        ++screens;
        ASSERT_TRUE(click("game/reward/home"));
        ASSERT_TRUE(click(screen + "/home"));
    }
    for (const StickerPage& page : sticker_pages()) page.count->write(prefs_, sticker_places);  // every place filled
    ASSERT_TRUE(click("menu/book"));
    for (std::size_t p = 0; p < sticker_pages().size(); ++p) {
        check("sticker book, page " + std::to_string(p));
        ++screens;
        if (p + 1 < sticker_pages().size()) {
            ASSERT_TRUE(click("stickerBook/nextPage"));
        }
    }
    std::cout << "layout check: " << screens << " game and book screens, " << faults_.size() << " faults\n";
    EXPECT_TRUE(faults_.empty()) << report();
}

}  // namespace
}  // namespace kc::testkit
