/*
 * Draws a placed scene through SDL and keeps the textures it needs from frame to frame. begin()
 * sets the letterbox and must come before draw_scene(), which finds the last node that hides all
 * before it, decodes missing pictures on several threads, draws the nodes in order and then trims
 * both caches. Pictures are cached by file and pixel size, texts by their style, text and pixel
 * size, and both carry the number of the frame that last drew them, which decides what may be
 * dropped. decode_ahead() uses the same cache and stamps between frames to prepare pictures likely
 * to be drawn next. Failures are remembered as well, so that a broken file or text is not tried
 * and logged again in every frame.
 */
#include "platform/sdl/renderer.h"

#include "platform/language_pack.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <set>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "platform/content_arrival.h"
#include "platform/sdl/picture_decode.h"
#include "platform/sdl/picture_size.h"
#include "platform/sdl/release_memory.h"
#include "platform/sdl/rw_file.h"

namespace kc {

namespace {

// The 1 hands the stream to SDL_ttf, which closes it with the font, or at once when the font
// cannot be opened.
TTF_Font* open_font(const std::string& file, int pixels) {
    SDL_RWops* in = open_content_rw(file, nullptr);
    return in ? TTF_OpenFontRW(in, 1, pixels) : nullptr;
}

const char* font_file(Face face) {
    switch (face) {
        case Face::sans: return "NotoSans-Regular.ttf";
        case Face::sans_bold: return "NotoSans-Bold.ttf";
        case Face::urdu: return "NotoNastaliqUrdu-Regular.ttf";
    }
    return "";
}

// Tried in this order, after the content's own fonts.
const char* const kSystemFontDirs[] = {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/noto"};

void set_color(SDL_Renderer* r, Color c) { SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a); }

// `inner` scaled to fit inside `box` without changing its shape, centred.
Box fit_inside(float w, float h, const Box& box) {
    // An empty picture would divide by zero, so it gets the whole box. Otherwise the tighter side
    // decides: 200x100 in a 100x100 box gives a scale of 0.5, so 100x50 placed 25 below the top.
    if (w <= 0 || h <= 0) return box;
    float s = std::min(box.w / w, box.h / h);
    return Box{box.x + (box.w - w * s) / 2, box.y + (box.h - h * s) / 2, w * s, h * s};
}

}  // namespace

// Any other font name falls back to the regular sans face.
Face face_of(const TextStyle& style) {
    return style.font == "urdu" ? Face::urdu : style.font == "bold" ? Face::sans_bold : Face::sans;
}

// The box of a rendered text that holds letters, from the first column and
// row with ink to the last (`ink` says where it lies): SDL_ttf renders a
// line of a wrapped text as wide as the box, mostly clear, and a Nastaliq
// line twice as tall as its letters. The surface itself when it is all
// letters, or null.
SDL_Surface* ink_box(SDL_Surface* text, SDL_Rect& ink) {
    // The caller must tell three results apart: the same surface, a new one to free besides the
    // first, or null for a text without ink.
    ink = SDL_Rect{0, 0, text->w, text->h};
    // The scan reads 32-bit pixels through an alpha mask; a surface without them, or one that
    // cannot be locked, is used whole.
    if (text->format->BytesPerPixel != 4 || !text->format->Amask || SDL_LockSurface(text) != 0) return text;
    int x0 = text->w, x1 = 0, y0 = text->h, y1 = 0;
    const Uint32 alpha = text->format->Amask;
    for (int y = 0; y < text->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(text->pixels) + y * text->pitch);
        const int before = x0, after = x1;
        // Columns already known to hold ink are not searched again: the left scan stops at x0 and
        // the right one at x1, so later rows look only outside the box found so far.
        for (int x = 0; x < x0; ++x)
            if (row[x] & alpha) x0 = x;
        for (int x = text->w - 1; x >= std::max(x1, x0); --x)
            if (row[x] & alpha) x1 = x + 1;
        bool inked = x0 != before || x1 != after;
        // A row whose ink lies inside the known columns moves neither edge, so it is searched
        // between them; without this the last rows of a text could be cut off.
        for (int x = x0; !inked && x < x1; ++x) inked = row[x] & alpha;
        if (inked) y0 = std::min(y0, y), y1 = y + 1;
    }
    SDL_UnlockSurface(text);
    if (x1 <= x0 || y1 <= y0) return nullptr;
    ink = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    if (ink.w == text->w && ink.h == text->h) return text;
    SDL_Surface* cropped = SDL_CreateRGBSurfaceWithFormat(0, ink.w, ink.h, 32, text->format->format);
    // Without memory for the smaller copy the full surface serves, and `ink` must then describe
    // all of it again.
    if (!cropped) {
        ink = SDL_Rect{0, 0, text->w, text->h};
        return text;
    }
    // With blending off the blit copies colour and alpha as they are, instead of mixing them into
    // the clear target.
    SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(text, &ink, cropped, nullptr);
    return cropped;
}

Box place_text(const TextStyle& style, const Box& win, int text_w, int text_h) {
    if (text_w <= 0 || text_h <= 0) return Box{win.x, win.y, 0, 0};
    float s = std::min({1.f, win.w / float(text_w), win.h / float(text_h)});  // shrink what does not fit
    float w = float(text_w) * s, h = float(text_h) * s;
    float x = style.align == "left" ? win.x : style.align == "right" ? win.x + win.w - w : win.x + (win.w - w) / 2;
    return Box{x, win.y + (win.h - h) / 2, w, h};
}

// ---- Fonts -----------------------------------------------------------------

Fonts::Fonts(std::string content_dir, const StderrLog& log) : content_dir_(std::move(content_dir)), log_(&log) {}

Fonts::~Fonts() { clear(); }

// Fonts handed out by get() are closed here, so no pointer from it may be kept across this call.
// Entries without a font go too, which lets a failed face be tried again.
void Fonts::clear() {
    for (auto& [key, open] : open_)
        if (open.font) TTF_CloseFont(open.font);
    open_.clear();
}

std::string Fonts::content_file(Face face) const { return content_dir_ + "/fonts/" + font_file(face); }

// A face already tried, even without success, is no longer pending: get() would answer from its
// entry.
bool Fonts::pending(Face face, bool rtl) const {
    return !open_.contains(std::make_pair(face, rtl)) && content_pending(content_file(face));
}

// Keeps one open font for each face and direction and resizes it on demand, so the size of a font
// got earlier changes when the same pair is asked for at another size.
TTF_Font* Fonts::get(Face face, int pixels, bool rtl) {
    pixels = std::clamp(pixels, 4, 1000);
    auto [it, added] = open_.try_emplace(std::make_pair(face, rtl));
    Open& open = it->second;
    if (!added) {
        // The new size is noted only when SDL_ttf accepted it, so a failed change is tried again
        // on the next call.
        if (open.font && open.pixels != pixels && TTF_SetFontSize(open.font, pixels) == 0) open.pixels = pixels;
        return open.font;
    }
    TTF_Font* font = open_font(content_file(face), pixels);
    for (const char* dir : kSystemFontDirs) {
        if (font) break;
        font = open_font(std::string(dir) + "/" + font_file(face), pixels);
    }
    // reported_ outlives clear(), so a missing font is logged once and not again after each change
    // of the window's scale.
    if (!font && !reported_[face]) {
        reported_[face] = true;
        log_->error(std::string("cannot open the font ") + font_file(face) + " (looked in " + content_dir_ +
                    "/fonts and " + kSystemFontDirs[0] + "): " + TTF_GetError());
    }
    // Direction and script are settings of the font itself, which is why the direction is part of
    // the key.
    if (font && rtl) {
        TTF_SetFontDirection(font, TTF_DIRECTION_RTL);
        TTF_SetFontScriptName(font, "Arab");
    }
    // A null font is stored as well, so the directories are not searched again until clear().
    open = Open{font, pixels};
    return font;
}

// ---- SceneRenderer ---------------------------------------------------------

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::string content_dir, const StderrLog& log, bool threads)
    : renderer_(renderer), log_(&log), fonts_(std::move(content_dir), log), threads_(threads) {}

// The SDL renderer must still exist here, since destroying it frees its textures too.
SceneRenderer::~SceneRenderer() {
    for (auto& [file, t] : pictures_) destroy_parts(t.parts);
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
}

SDL_FRect SceneRenderer::to_window(const Box& box) const {
    Box w = letterbox_.to_window(box);
    return SDL_FRect{w.x, w.y, w.w, w.h};
}

// Must run before draw_scene(): placing, clipping and text sizes all read the letterbox set here.
void SceneRenderer::begin(const Letterbox& letterbox, Box design) {
    letterbox_ = letterbox;
    design_ = design;
    // Four bytes for each window pixel of the design area, at least one pixel a side: 1280x720 at
    // scale 1.5 is 1920 x 1080 x 4 = 8294400. picture_texture() measures large pictures against
    // it.
    screen_bytes_ = std::size_t(std::max(1.f, design.w * letterbox.scale)) *
                    std::size_t(std::max(1.f, design.h * letterbox.scale)) * 4;
    if (letterbox.scale != text_scale_) {
        // Texts are rendered at the window's pixel size, so a new scale
        // needs new textures.
        for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
        texts_.clear();
        text_bytes_ = 0;
        fonts_.clear();
        text_scale_ = letterbox.scale;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // No clip of positive size equals this box, so the next set_clip() reaches SDL instead of
    // returning early.
    clip_ = Box{-1, -1, -1, -1};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Box window = letterbox.to_window(design);
    // A gap on any one side is enough for bars.
    bars_ = window.x > 0 || window.y > 0 || window.x + window.w < float(w) || window.y + window.h < float(h);
}

namespace {

// Whether a picture decoded at w x h is drawn at `dest` one pixel to one:
// its parts may then be drawn apart without seams.
bool drawn_unscaled(const SDL_FRect& dest, int w, int h) { return int(dest.w) == w && int(dest.h) == h; }

}  // namespace

// The bytes are taken off while the entry still has its parts. The learnt shape in shapes_ stays,
// so decoding the picture again can skip learning it. The iterator is dead afterwards.
void SceneRenderer::forget_picture(std::unordered_map<std::string, PictureTexture>::iterator it) {
    picture_bytes_ -= it->second.bytes();
    destroy_parts(it->second.parts);
    pictures_.erase(it);
}

// Black bars around the design area, which is white under the scene; where
// the scene's first drawn node covers the design area opaquely, only the
// bars (or nothing: every pixel is drawn over).
void SceneRenderer::clear(bool covered) {
    // With bars the window is cleared black, and the design area filled white unless covered;
    // without bars an uncovered window is cleared white at once; without bars and covered, nothing
    // is cleared.
    if (bars_ || !covered) {
        Color c = bars_ || covered ? Color{0, 0, 0, 255} : Color{255, 255, 255, 255};
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderClear(renderer_);
    }
    if (bars_ && !covered) fill(design_, Color{255, 255, 255, 255});
    set_clip(design_);
}

void SceneRenderer::set_clip(const Box& c) {
    // Neighbouring nodes often share a clip, and setting it again would cost a call for nothing.
    if (c.x == clip_.x && c.y == clip_.y && c.w == clip_.w && c.h == clip_.h) return;
    clip_ = c;
    Box w = letterbox_.to_window(c);
    int left = int(std::floor(w.x)), top = int(std::floor(w.y));
    // Rounded outwards so that pixels partly inside are kept: 10.4 to 20.2 becomes 10 to 21, a
    // width of 11.
    SDL_Rect r{left, top, std::max(1, int(std::ceil(w.x + w.w)) - left), std::max(1, int(std::ceil(w.y + w.h)) - top)};
    SDL_RenderSetClipRect(renderer_, &r);
}

// clip_ must be reset along with SDL's own clip, or a later set_clip() with the old box would be
// skipped.
void SceneRenderer::no_clip() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_ = Box{-1, -1, -1, -1};
}

void SceneRenderer::fill(const Box& box, Color color) {
    if (color.a == 0) return;
    set_color(renderer_, color);
    SDL_FRect r = to_window(box);
    SDL_RenderFillRectF(renderer_, &r);
}

// The side strips stop short of the top and bottom ones, so that a translucent colour is not
// blended twice in the corners: in a box 50 high with t = 4 they are 42 high.
void SceneRenderer::outline(const Box& b, Color color, float t) {
    fill(Box{b.x, b.y, b.w, t}, color);
    fill(Box{b.x, b.y + b.h - t, b.w, t}, color);
    fill(Box{b.x, b.y + t, t, b.h - 2 * t}, color);
    fill(Box{b.x + b.w - t, b.y + t, t, b.h - 2 * t}, color);
}

namespace {

// Edges that just touch count as covered.
bool covers(const Box& outer, const Box& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}

}  // namespace

// Nothing drawn before a node that fills the whole design area with an
// opaque colour or picture can be seen (the splash over the menu, a level's
// background over the menu), so drawing starts at the last such node: the
// pictures and texts under it are not even loaded yet.
void SceneRenderer::draw_scene(const std::vector<Placed>& placed, const std::string& base_dir, const Node* focused) {
    // The number goes up before anything is stamped with it: whatever carries frame_ from here on
    // belongs to this frame and is spared by the trims.
    ++frame_;
    std::size_t first = 0;
    bool covered = false;
    // Runs through the whole list because a later covering node hides an earlier one as well.
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (covers_opaquely(placed[i], base_dir)) first = i, covered = true;
    clear(covered);
    decode_side_by_side(placed, first, base_dir);
    // Read by picture_texture(), which leaves out learning the shape of smaller pictures in the
    // first frame.
    drawing_first_ = frame_ == 1;
    for (std::size_t i = first; i < placed.size(); ++i) draw_node(placed[i], base_dir, focused);
    drawing_first_ = false;
    // Trimmed after the drawing, when all that this frame uses bears its number and only older
    // entries can go.
    trim_pictures();
    trim_texts();
    if (decoded_) release_free_memory();  // what the full-size decodings held
    decoded_ = false;
}

// Judges by what is already known and loads nothing. A background not decoded yet therefore does
// not count, and the nodes under it are drawn for that frame.
bool SceneRenderer::covers_opaquely(const Placed& p, const std::string& base_dir) const {
    // A clip smaller than the design area would let the nodes below show round it.
    if (!covers(p.box, design_) || !covers(p.clip, design_)) return false;
    const Node& n = *p.node;
    if (n.color.a == 255) return true;
    if (!n.image || !n.image->picture()) return false;
    std::string file = picture_path(*n.image->picture(), base_dir);
    auto known = files_.find(file);
    if (known == files_.end() || known->second.width <= 0) return false;
    const PictureSize size = known->second;
    // Keeping its shape, a picture may leave strips of its box free, so the fitted box has to
    // cover the design area.
    if (n.image->preserve_aspect && !covers(fit_inside(float(size.width), float(size.height), p.box), design_))
        return false;
    SDL_FRect dest;
    int w = 0, h = 0;
    // Works out the same pixel size, and so the same key, as picture_texture() does when it stores
    // the picture.
    texture_place(size, p.box, n.image->preserve_aspect, dest, w, h);
    auto it = pictures_.find(picture_key(file, w, h));
    return it != pictures_.end() && it->second.loaded && it->second.opaque;
}

// An absolute path stands as it is; others are taken from base_dir.
std::string SceneRenderer::picture_path(const Picture& picture, const std::string& base_dir) {
    const std::string& file = picture.file();
    return file.starts_with('/') ? file : base_dir + "/" + file;
}

// Drops the texts drawn longest ago until the rest fit the budget. Texts of this frame are kept
// even when they alone exceed it, and entries without a texture are passed over, as they hold no
// bytes.
void SceneRenderer::trim_texts() {
    while (text_bytes_ > text_budget()) {
        auto oldest = texts_.end();
        for (auto it = texts_.begin(); it != texts_.end(); ++it)
            if (it->second.texture && it->second.drawn != frame_ &&
                (oldest == texts_.end() || it->second.drawn < oldest->second.drawn))
                oldest = it;
        if (oldest == texts_.end()) return;
        text_bytes_ -= oldest->second.bytes();
        SDL_DestroyTexture(oldest->second.texture);
        texts_.erase(oldest);
    }
}

// Paints from back to front: fill, press shade, picture, text, slider, and the focus outline last
// so that nothing of the node hides it.
void SceneRenderer::draw_node(const Placed& p, const std::string& base_dir, const Node* focused) {
    if (p.box.w <= 0 || p.box.h <= 0 || p.clip.w <= 0 || p.clip.h <= 0) return;
    const Node& n = *p.node;
    set_clip(p.clip);
    fill(p.box, n.color);
    const bool pressed = n.button && n.button->pressed;
    // A pressed button darkens its own shape (its picture's pixels, or its fill), never a box around it.
    if (pressed && n.color.a > 0) fill(p.box, Color{0, 0, 0, 70});
    if (n.image && n.image->picture()) draw_picture(n, *n.image->picture(), p.box, base_dir, pressed);
    if (n.text) draw_text(n.text->style(), p.box);
    if (n.slider) draw_slider(*n.slider, p.box);
    if (&n == focused) outline(p.box, Color{30, 110, 230, 255}, 4);
}

// The size is part of the key, so one file drawn at two sizes has two entries, such as a.png@64x64
// and a.png@128x128.
std::string SceneRenderer::picture_key(const std::string& file, int w, int h) {
    return file + '@' + std::to_string(w) + 'x' + std::to_string(h);
}

// Reads a file's header once and answers from files_ afterwards. A refused file is kept with width
// 0, so it is logged once and later calls return false without touching it.
bool SceneRenderer::picture_place(const std::string& file, const Box& box, bool preserve_aspect, SDL_FRect& dest,
                                  int& w, int& h) {
    auto [it, added] = files_.try_emplace(file);
    PictureSize& size = it->second;
    if (added)
        if (std::string refusal = picture_refusal(file, size); !refusal.empty()) {
            log_->error("cannot load picture " + file + ": " + refusal);
            size = PictureSize{};
        }
    if (size.width <= 0) return false;
    texture_place(size, box, preserve_aspect, dest, w, h);
    return true;
}

// Gives both where the picture is drawn and the pixel size it is decoded at. The latter does not
// exceed the file's own size: a 64x64 icon drawn at 200x200 stays 64x64 and is stretched while
// drawing. The size must be at least 1x1, or the clamp's bounds would cross.
void SceneRenderer::texture_place(const PictureSize& size, const Box& box, bool preserve_aspect, SDL_FRect& dest,
                                  int& w, int& h) const {
    dest = to_window(preserve_aspect ? fit_inside(float(size.width), float(size.height), box) : box);
    w = std::clamp(int(dest.w), 1, size.width);
    h = std::clamp(int(dest.h), 1, size.height);
}

// Returns the cached picture or decodes it now. The pointer holds until the entry is trimmed or
// erased, and `dest` may be moved to whole pixels.
SceneRenderer::PictureTexture* SceneRenderer::picture_texture(const std::string& file, const Box& box,
                                                              bool preserve_aspect, SDL_FRect& dest) {
    int w = 0, h = 0;
    if (!picture_place(file, box, preserve_aspect, dest, w, h)) return nullptr;
    const std::string key = picture_key(file, w, h);
    // The new entry is not loaded yet and bears this frame's number, so the trim below leaves it
    // alone.
    PictureTexture& p = pictures_[key];
    p.drawn = frame_;
    if (!p.loaded) {
        // Room is made before decoding, so that the old pictures and the new one need not be held
        // together.
        trim_pictures(std::size_t(w) * std::size_t(h) * 4);
        // The first frame waits for the decoding and nothing more: what it
        // draws is kept whole, not read a second time to learn its shape,
        // but for a large picture (a background), whose parts save the most.
        const bool large = std::size_t(w) * std::size_t(h) * 4 > screen_bytes_ / 4;
        // A ready-made shape of one part, the full picture: being marked as known, it spares
        // load_picture() the reading that learns one. It is local, so shapes_ learns nothing from
        // it.
        PictureShape whole{true, false, {SDL_Rect{0, 0, w, h}}};
        // Large means over a quarter of the screen: for 1920x1080 that is 2073600 bytes, which a
        // 960x540 picture just reaches and does not exceed.
        PictureShape& shape = drawing_first_ && !large && !shapes_[key].known ? whole : shapes_[key];
        p.loaded = load_picture(renderer_, file, files_[file], w, h, drawn_unscaled(dest, w, h), shape, p.parts);
        decoded_ = true;
        ++decodings_;
        if (!p.loaded) {
            log_->error("cannot load picture " + file + ": " + SDL_GetError());
            // Width 0 makes picture_place() refuse the file from now on, at any size, so the
            // decoding is not repeated in each frame.
            files_[file] = PictureSize{};
            pictures_.erase(key);
            return nullptr;
        }
        p.opaque = shape.opaque;
        p.w = w;
        p.h = h;
        // Counted once the parts and the size are set, because forget_picture() takes off what
        // bytes() says then.
        picture_bytes_ += p.bytes();
    }
    // Drawn one texture pixel to one window pixel where the sizes match:
    // where the software renderer would draw it anyway, and as sharp on the others.
    if (p.w == int(dest.w) && p.h == int(dest.h))
        dest = SDL_FRect{float(int(dest.x)), float(int(dest.y)), float(p.w), float(p.h)};
    return &p;
}

// Decodes this frame's missing pictures to surfaces on several threads, then turns them into
// textures on the calling thread, since SDL's render calls may not be made from the helpers. What
// it leaves out or fails at is decoded by picture_texture() when its node is drawn.
void SceneRenderer::decode_side_by_side(const std::vector<Placed>& placed, std::size_t first,
                                        const std::string& base_dir) {
    if (!threads_) return;
    struct Missing {
        std::string file, key;
        PictureSize size;
        int w = 0, h = 0;
        bool split = false;
        SDL_Surface* surface = nullptr;
    };
    std::vector<Missing> missing;
    std::size_t bytes = 0;
    for (std::size_t i = first; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        const Node& n = *p.node;
        if (!n.image || !n.image->picture() || p.box.w <= 0 || p.box.h <= 0 || p.clip.w <= 0 || p.clip.h <= 0) continue;
        std::string file = picture_path(*n.image->picture(), base_dir);
        SDL_FRect dest;
        int w = 0, h = 0;
        // picture_place() changes files_ and may log, so it is called here, before the threads
        // start.
        if (content_pending(file) || !picture_place(file, p.box, n.image->preserve_aspect, dest, w, h)) continue;
        std::string key = picture_key(file, w, h);
        const std::size_t size = std::size_t(w) * std::size_t(h) * 4;
        auto held = pictures_.find(key);
        if (held != pictures_.end() && held->second.loaded) {
            held->second.drawn = frame_;  // this frame draws it: the trim below must keep it
            continue;
        }
        // Limits how much the surfaces hold together, and takes a picture that several nodes show
        // only once. A picture too large for what is left is passed over, while a smaller one
        // after it may still fit.
        if (bytes + size > kSideBySideBytes ||
            std::any_of(missing.begin(), missing.end(), [&](const Missing& m) { return m.key == key; }))
            continue;
        bytes += size;
        missing.push_back(Missing{file, std::move(key), files_[file], w, h, drawn_unscaled(dest, w, h)});
    }
    // A single picture gains nothing from threads.
    if (missing.size() < 2) return;
    trim_pictures(bytes);
    std::atomic<std::size_t> next{0};
    auto decode = [&] {
        // The atomic counter gives an index to one thread alone, and each writes only its own
        // element of a vector that no longer grows, so no lock is needed.
        for (std::size_t i; (i = next++) < missing.size();)
            missing[i].surface = decode_picture(missing[i].file, missing[i].size, missing[i].w, missing[i].h);
    };
    const unsigned cores = std::thread::hardware_concurrency();
    // At most three helpers, and one core left to the calling thread: five pictures on eight cores
    // give min(4, 3, 7) = 3. When the number of cores is unknown (0) there are none.
    const std::size_t helpers = std::min<std::size_t>({missing.size() - 1, 3, cores > 1 ? cores - 1 : 0});
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < helpers; ++i) threads.emplace_back(decode);
    // The calling thread decodes too, and does all the work when there are no helpers.
    decode();
    // The surfaces may be read only after every helper has ended.
    for (std::thread& t : threads) t.join();
    for (Missing& m : missing) {
        if (!m.surface) continue;  // the drawing tries again, and says why
        PictureTexture t;
        PictureShape& shape = shapes_[m.key];
        t.loaded = picture_textures_of(renderer_, m.surface, m.split, shape, t.parts);
        SDL_FreeSurface(m.surface);
        // Nothing is stored for this key, so the drawing finds it missing and tries again.
        if (!t.loaded) continue;
        t.opaque = shape.opaque;
        t.w = m.w;
        t.h = m.h;
        t.drawn = frame_;
        picture_bytes_ += t.bytes();
        pictures_[m.key] = t;
        decoded_ = true;
        ++decodings_;
    }
}

namespace {

// A picture that may be drawn soon: the box gives the size to decode for, and the node says
// whether the picture keeps its shape.
struct Ahead {
    const Node* node;
    Box box;
    std::string file;  // empty: the node's own picture
};

// A hidden node's subtree where it would be placed, shown, in a parent at
// `parent` whose children are scaled by kx, ky (scroll views not moved).
void place_hidden(const Node& n, const Box& parent, float kx, float ky, std::vector<Ahead>& out) {
    // The node itself may be hidden, since it is placed as if shown; of its children only those
    // marked as shown are followed.
    if (n.destroyed()) return;
    Box b{parent.x + n.rect.x * kx, parent.y + n.rect.y * ky, n.rect.w * kx, n.rect.h * ky};
    float sx = std::fabs(n.scale_x), sy = std::fabs(n.scale_y);
    // Scales about the centre: a box 100 wide with scale_x 0.5 becomes 50 wide and starts 25
    // further right. The sign is dropped, as a mirrored node takes the same room.
    b = Box{b.centre_x() - b.w * sx / 2, b.centre_y() - b.h * sy / 2, b.w * sx, b.h * sy};
    out.push_back(Ahead{&n, b, {}});
    for (const Node* child : n.children())
        if (child->shown()) place_hidden(*child, b, kx * sx, ky * sy, out);
}

// The hidden siblings just before and after each shown node inside a
// screen (the screens themselves, the scene's top nodes, are not a carousel).
std::vector<Ahead> hidden_neighbours(const std::vector<Placed>& placed) {
    std::unordered_map<const Node*, const Placed*> by_node;
    for (const Placed& p : placed) by_node[p.node] = &p;
    std::vector<Ahead> out;
    for (const Placed& p : placed) {
        const Node* parent = p.node->parent();
        // A parent without a parent of its own is the root, whose children are the screens.
        if (!parent || !parent->parent() || !by_node.contains(parent)) continue;
        const Placed& box = *by_node[parent];
        // The scale below divides by the parent's size.
        if (parent->rect.w <= 0 || parent->rect.h <= 0) continue;
        const auto& siblings = parent->children();
        auto at = std::find(siblings.begin(), siblings.end(), p.node) - siblings.begin();
        // The parent's placed size over its own gives the scale its children are drawn at, with
        // all scaling above it included.
        float kx = box.box.w / parent->rect.w, ky = box.box.h / parent->rect.h;
        // At either end of the list one of the two indices falls outside, hence the range test. A
        // shown sibling is already among the placed nodes.
        for (auto i : {at - 1, at + 1})
            if (i >= 0 && i < std::ssize(siblings) && !siblings[std::size_t(i)]->shown())
                place_hidden(*siblings[std::size_t(i)], box.box, kx, ky, out);
    }
    return out;
}

// The pictures that many hidden screens draw as they stand, at one size
// (every level's first skin, its arrows): what opening any of them the first
// time decodes, the most shared first. What only a few share is left to
// the first opening, for the menu's memory.
std::vector<Ahead> shared_by_hidden_screens(const Node& root) {
    // The root's own box with scale 1 is where a screen would be placed.
    const Box box{root.rect.x, root.rect.y, root.rect.w, root.rect.h};
    struct Shared {
        Ahead ahead;
        int screens = 0;
    };
    // The same picture at another size counts apart, because it would need a texture of its own.
    std::map<std::tuple<const Picture*, int, int>, Shared> shared;
    int hidden = 0;
    for (const Node* screen : root.children()) {
        if (screen->shown() || screen->destroyed()) continue;
        ++hidden;
        std::vector<Ahead> drawn;
        place_hidden(*screen, box, 1, 1, drawn);
        std::set<std::tuple<const Picture*, int, int>> here;
        for (const Ahead& a : drawn) {
            if (!a.node->image || !a.node->image->picture()) continue;
            auto key = std::make_tuple(a.node->image->picture(), int(a.box.w), int(a.box.h));
            // A picture counts once for a screen, however many of its nodes draw it.
            if (!here.insert(key).second) continue;
            Shared& s = shared.try_emplace(key, Shared{a}).first->second;
            ++s.screens;
        }
    }
    std::vector<const Shared*> order;
    // At least three screens and a quarter of the hidden ones must share it: with 40 hidden that
    // is 10, with 8 it is 3. The pointers stay good because the map is not changed any more.
    for (const auto& [key, s] : shared)
        if (s.screens >= std::max(3, hidden / 4)) order.push_back(&s);
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->screens > b->screens; });
    std::vector<Ahead> out;
    for (const Shared* s : order) out.push_back(s->ahead);
    return out;
}

}  // namespace

// Counts only pictures stamped with the current frame, since the others may be dropped to make
// room. Decoding ahead therefore does not push out what is on screen.
bool SceneRenderer::fits_beside_kept(std::size_t bytes) const {
    std::size_t kept = 0;
    for (const auto& [file, t] : pictures_)
        if (t.loaded && t.drawn == frame_) kept += t.bytes();
    return kept + bytes <= picture_budget();
}

// Decodes at most one picture a call and returns true when it tried one, so the caller can repeat
// it while there is time. The candidates are listed in order of preference, and each call builds
// the list anew.
bool SceneRenderer::decode_ahead(const std::vector<Placed>& placed, const std::string& base_dir) {
    std::size_t cover = 0;
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (covers_opaquely(placed[i], base_dir)) cover = i;
    std::vector<Ahead> ahead;
    // Nodes before the covering one were not drawn, but show as soon as it goes away. With no
    // covering node `cover` is 0 and the loop adds nothing.
    for (std::size_t i = 0; i < cover; ++i) ahead.push_back(Ahead{placed[i].node, placed[i].box, {}});
    auto neighbours = hidden_neighbours(placed);
    ahead.insert(ahead.end(), neighbours.begin(), neighbours.end());
    for (std::size_t i = cover; i < placed.size(); ++i)
        if (const ImageWidget* image = placed[i].node->image.get())
            for (const Picture* next : image->expected_next())
                if (next) ahead.push_back(Ahead{placed[i].node, placed[i].box, picture_path(*next, base_dir)});
    // Looks up what this node showed just before or after its present picture, as noted by
    // note_picture().
    for (std::size_t i = cover; i < placed.size(); ++i) {
        auto seen = steps_.find(placed[i].node);
        if (seen == steps_.end()) continue;
        auto beside = seen->second.beside.find(seen->second.last);
        if (beside == seen->second.beside.end()) continue;
        for (const std::string& file : beside->second) ahead.push_back(Ahead{placed[i].node, placed[i].box, file});
    }
    // Candidates from this index on are the shared ones, which have a size limit of their own
    // below.
    const std::size_t own = ahead.size();
    if (!placed.empty()) {
        const Node* root = placed.front().node;
        while (root->parent()) root = root->parent();
        auto shared = shared_by_hidden_screens(*root);
        ahead.insert(ahead.end(), shared.begin(), shared.end());
    }
    for (std::size_t i = 0; i < ahead.size(); ++i) {
        const Ahead& a = ahead[i];
        const Node& n = *a.node;
        if (!n.image || !n.image->picture() || a.box.w <= 0 || a.box.h <= 0) continue;
        std::string path = a.file.empty() ? picture_path(*n.image->picture(), base_dir) : a.file;
        SDL_FRect dest;
        int w = 0, h = 0;
        if (content_pending(path) || !picture_place(path, a.box, n.image->preserve_aspect, dest, w, h)) continue;
        auto it = pictures_.find(picture_key(path, w, h));
        if (it != pictures_.end() && it->second.loaded) {
            // Stamped as if drawn, so that it counts as kept and a less likely candidate further
            // down cannot push it out.
            it->second.drawn = frame_;
            continue;
        }
        const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
        if (i >= own && bytes > shared_ahead_bytes()) continue;
        // Passed over rather than ending the search, as a smaller picture later in the list may
        // still fit.
        if (!fits_beside_kept(bytes)) continue;
        picture_texture(path, a.box, n.image->preserve_aspect, dest);
        release_free_memory();
        // The memory was given back just above, so the next draw_scene() need not do it again.
        decoded_ = false;
        // True even when the decoding failed: the file is then marked with width 0 and passed over
        // by the next call, so repeated calls come to an end.
        return true;
    }
    // Records that nothing is left to prepare for this frame.
    ahead_done_ = frame_;
    return false;
}

// Makes the pictures held and `incoming` more bytes fit the budget, as far as pictures not stamped
// with this frame allow.
void SceneRenderer::trim_pictures(std::size_t incoming) {
    while (picture_bytes_ + incoming > picture_budget()) {
        auto oldest = pictures_.end();
        // Of those drawn as long ago, the largest: after a tap, everything
        // the last screen drew is as old, and its large pictures are what
        // the new one does not draw again (a card's skin), not the arrows.
        for (auto it = pictures_.begin(); it != pictures_.end(); ++it)
            if (it->second.loaded && it->second.drawn != frame_ &&
                (oldest == pictures_.end() || it->second.drawn < oldest->second.drawn ||
                 (it->second.drawn == oldest->second.drawn && it->second.bytes() > oldest->second.bytes())))
                oldest = it;
        if (oldest == pictures_.end()) return;  // everything left is on screen
        // Erasing ends the iterator, so the next round searches from the start.
        forget_picture(oldest);
    }
}

// Learns which pictures follow one another in a node, for decode_ahead(). After A, B, C the lists
// are A: B; B: A, C; C: B. Noting both directions serves a step back as well as one forward.
void SceneRenderer::note_picture(const Node& node, const std::string& file) {
    PictureSteps& s = steps_[&node];
    if (s.last == file) return;
    auto beside = [&](const std::string& a, const std::string& b) {
        auto& list = s.beside[a];
        // Four neighbours at most, which bounds what one node can ask to have decoded ahead.
        if (list.size() < 4 && std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
    };
    if (!s.last.empty()) {
        beside(s.last, file);
        beside(file, s.last);
    }
    // Set last, as both notes above need the previous file.
    s.last = file;
}

void SceneRenderer::draw_picture(const Node& node, const Picture& picture, const Box& box, const std::string& base_dir,
                                 bool pressed) {
    const ImageWidget& widget = *node.image;
    std::string path = picture_path(picture, base_dir);
    note_picture(node, path);
    // A file still on its way and not looked at yet leaves its place empty: trying it now could
    // record a failure in files_ that would last.
    if (content_pending(path) && !files_.contains(path)) return;  // drawn once it has arrived
    SDL_FRect r;
    PictureTexture* p = picture_texture(path, box, widget.preserve_aspect, r);
    if (!p) {
        draw_placeholder(box);
        return;
    }
    // 170 of 255 draws a pressed picture at two thirds of its brightness. It is set at each
    // drawing, as the texture keeps the value and other nodes may share it.
    const Uint8 shade = pressed ? 170 : 255;
    // From the decoded picture's pixels to the window's; both are 1 when it is drawn at its own
    // size.
    const float kx = r.w / float(p->w), ky = r.h / float(p->h);
    for (const PicturePart& part : p->parts) {
        SDL_FRect to{r.x + float(part.at.x) * kx, r.y + float(part.at.y) * ky, float(part.at.w) * kx,
                     float(part.at.h) * ky};
        if (p->parts.size() > 1) {  // whole window pixels at each edge, shared with the part beside
            // Edges are rounded rather than widths, so neighbours agree: a part ending at 10.6 and
            // one starting there both meet at 11, without a gap or an overlap.
            const float right = std::round(to.x + to.w), bottom = std::round(to.y + to.h);
            to.x = std::round(to.x), to.y = std::round(to.y);
            to.w = right - to.x, to.h = bottom - to.y;
        }
        SDL_SetTextureColorMod(part.texture, shade, shade, shade);
        SDL_RenderCopyF(renderer_, part.texture, nullptr, &to);
    }
}

// The sign takes the box's own size into account, so it can stand for a picture of any size.
void SceneRenderer::draw_placeholder(const Box& box) {
    fill(box, Color{190, 190, 190, 255});
    outline(box, Color{120, 120, 120, 255}, std::max(1.f, std::min(box.w, box.h) / 40));
    label("?", box, std::min(box.w, box.h) * 0.6f, Color{90, 90, 90, 255});
}

void SceneRenderer::draw_text(const TextStyle& style, const Box& box) {
    if (style.value.empty() || style.color.a == 0) return;
    int pixels = int(std::lround(style.size * letterbox_.scale));
    // At least 1, because SDL_ttf takes a wrap width of 0 to mean breaking at newlines only.
    int wrap = std::max(1, int(box.w * letterbox_.scale));
    const TextTexture* t = text_texture(style, pixels, wrap);
    if (!t) return;
    // Placed by the size of the full text, not of its ink, so that cutting off the clear margins
    // does not shift the letters.
    Box at = place_text(style, letterbox_.to_window(box), t->w, t->h);
    const float k = at.w / float(t->w);
    const float ky = at.h / float(t->h);
    // The ink's offset shrinks with the text: at a scale of 0.5, ink starting 40 pixels in is
    // drawn 20 pixels in.
    SDL_FRect r{at.x + float(t->ink.x) * k, at.y + float(t->ink.y) * ky, float(t->ink.w) * k, float(t->ink.h) * ky};
    SDL_RenderCopyF(renderer_, t->texture, nullptr, &r);
}

// Finds or renders a text. Null means there is nothing to draw: its font has not arrived, the text
// has no ink, or it failed.
const SceneRenderer::TextTexture* SceneRenderer::text_texture(const TextStyle& style, int pixels, int wrap) {
    // Holds all that render_text() depends on, so any change of style gives a new texture. The
    // free text comes last, after the fields of known form.
    std::string key = style.font + '|' + std::to_string(pixels) + '|' + std::to_string(wrap) + '|' +
                      (style.rtl ? "r" : "l") + style.align + '|' + std::to_string(style.color.r) + ',' +
                      std::to_string(style.color.g) + ',' + std::to_string(style.color.b) + ',' +
                      std::to_string(style.color.a) + '|' + style.value;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.drawn = frame_;
        // An entry without a texture is a text already found blank or impossible to draw, which is
        // not rendered again.
        return it->second.texture ? &it->second : nullptr;
    }
    // Returns before an entry is made, or the text would be remembered as failed. Arabic letters
    // need the Nastaliq face whatever the style says, so that one is asked about too.
    if (fonts_.pending(face_of(style), style.rtl) ||
        (has_arabic_letter(style.value) && fonts_.pending(Face::urdu, true)))
        return nullptr;  // drawn once its font has arrived
    // Made before rendering, so that a failure is remembered as well, until begin() drops the
    // texts for a new scale.
    TextTexture& out = texts_[key];
    out.drawn = frame_;
    SDL_Surface* surface = render_text(fonts_, style, pixels, wrap);
    if (!surface) {
        log_->error("cannot draw the text \"" + style.value + "\": " + TTF_GetError());
        return nullptr;
    }
    out.w = surface->w;
    out.h = surface->h;
    SDL_Surface* ink = ink_box(surface, out.ink);
    out.texture = ink ? SDL_CreateTextureFromSurface(renderer_, ink) : nullptr;
    if (out.texture) text_bytes_ += out.bytes();
    // `ink` may be the surface itself, which must not be freed twice, or null, which SDL accepts.
    if (ink != surface) SDL_FreeSurface(ink);
    SDL_FreeSurface(surface);
    return out.texture ? &out : nullptr;
}

namespace {

// Returns a surface for the caller to free, or null when no font could be opened or the rendering
// failed.
SDL_Surface* render_line(Fonts& fonts, const TextStyle& style, const std::string& line, int pixels, int wrap) {
    // A line in the Arabic script (a card's Urdu word) is drawn with the
    // Nastaliq face, right to left, whatever face the text's style names.
    bool arabic = style.font != "urdu" && has_arabic_letter(line);
    if (arabic) {
        // a little under the size whose lines are as tall as the style's own
        // face's, so that an Urdu word takes the room of an English one
        // (Nastaliq's tall letters make its lines twice as high at the same
        // size, and a few reach past them)
        TTF_Font* own = fonts.get(face_of(style), pixels, false);
        TTF_Font* urdu = own ? fonts.get(Face::urdu, pixels, true) : nullptr;
        // Both heights are measured at the same size before it changes: at 40 pixels, with heights
        // of 55 and 100, 0.9 x 40 x 55 / 100 = 19.8 gives 20.
        if (own && urdu && TTF_FontHeight(urdu) > 0)
            pixels = std::max(1, int(std::lround(0.9 * pixels * TTF_FontHeight(own) / TTF_FontHeight(urdu))));
    }
    Face face = arabic ? Face::urdu : face_of(style);
    TTF_Font* font = fonts.get(face, pixels, arabic || style.rtl);
    if (!font) return nullptr;
    // Set before each rendering, because the open font is shared by texts of differing alignment.
    TTF_SetFontWrappedAlign(font, style.align == "left"    ? TTF_WRAPPED_ALIGN_LEFT
                                  : style.align == "right" ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Color c{style.color.r, style.color.g, style.color.b, style.color.a};
    return TTF_RenderUTF8_Blended_Wrapped(font, line.c_str(), c, Uint32(wrap));
}

}  // namespace

// The caller frees the result. A line that cannot be rendered is left out of the stack, and null
// comes back when no line has any width.
SDL_Surface* render_text(Fonts& fonts, const TextStyle& style, int pixels, int wrap) {
    if (style.font == "urdu" || !has_arabic_letter(style.value))
        return render_line(fonts, style, style.value, pixels, wrap);
    // Lines of two scripts (English over Urdu): each drawn in its own face, stacked.
    std::vector<SDL_Surface*> lines;
    int w = 0, h = 0;
    // The test is <= so that a newline at the end still gives a last, empty line. For "ab\ncd" the
    // starts are 0 and 3, and the next, 6, ends the loop.
    for (std::size_t start = 0; start <= style.value.size();) {
        auto end = std::min(style.value.find('\n', start), style.value.size());
        SDL_Surface* s = render_line(fonts, style, style.value.substr(start, end - start), pixels, wrap);
        if (s) {
            lines.push_back(s);
            w = std::max(w, s->w);
            h += s->h;
        }
        start = end + 1;
    }
    // clear space above and below, so that the two lines shrunk into a box
    // meant for one keep clear of what frames it
    const int pad = lines.size() > 1 ? h / 8 : 0;
    SDL_Surface* all =
        w > 0 ? SDL_CreateRGBSurfaceWithFormat(0, w, h + 2 * pad, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    if (all) SDL_FillRect(all, nullptr, 0);
    int y = pad;
    for (SDL_Surface* s : lines) {
        if (all) {
            // Copies the letters' alpha unchanged, so that their soft edges are blended once, when
            // the texture is drawn.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            int x = style.align == "left" ? 0 : style.align == "right" ? w - s->w : (w - s->w) / 2;
            SDL_Rect at{x, y, s->w, s->h};
            SDL_BlitSurface(s, nullptr, all, &at);
        }
        y += s->h;
        // The lines are freed here even when the joint surface could not be made.
        SDL_FreeSurface(s);
    }
    return all;
}

// Goes through draw_text(), so labels are cached and trimmed like the scene's texts. The font
// names are the ones face_of() turns back into the same face.
void SceneRenderer::label(const std::string& text, const Box& box, float size, Color color, Face face) {
    TextStyle style;
    style.value = text;
    style.size = size;
    style.color = color;
    style.font = face == Face::urdu ? "urdu" : face == Face::sans_bold ? "bold" : "sans";
    draw_text(style, box);
}

void SceneRenderer::draw_slider(const Slider& slider, const Box& box) {
    float span = slider.max - slider.min;
    // A slider whose max is not above its min has no range to divide by, so its knob stays at the
    // left end.
    float t = span > 0 ? std::clamp((slider.value() - slider.min) / span, 0.f, 1.f) : 0.f;
    // The clamp lets a NaN value through; a NaN is not equal to itself, and this turns it into 0.
    if (!(t == t)) t = 0;
    float track_h = std::max(4.f, box.h * 0.25f);
    SliderTrack track = slider_track(box);
    float knob = track.knob, left = track.left, width = track.width;
    float mid = box.y + box.h / 2;
    fill(Box{left, mid - track_h / 2, width, track_h}, Color{200, 200, 200, 255});
    // Drawn over the grey track up to the value: a track 200 wide at t = 0.25 is blue for the
    // first 50.
    fill(Box{left, mid - track_h / 2, width * t, track_h}, Color{74, 144, 226, 255});
    // Centred on the value, so at either end half of the knob reaches past the track.
    Box handle{left + width * t - knob / 2, mid - knob / 2, knob, knob};
    fill(handle, Color{255, 255, 255, 255});
    outline(handle, Color{60, 60, 60, 255}, std::max(1.f, knob / 12));
}

}  // namespace kc
