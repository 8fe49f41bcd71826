// Draws the scene with SDL_Renderer: fills, pictures, texts, sliders and
// button states, in design pixels mapped through the letterbox.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/layout.h"
#include "platform/scene.h"
#include "platform/sdl/log.h"
#include "platform/sdl/picture_decode.h"
#include "platform/sdl/picture_size.h"

namespace kc {

enum class Face { sans, sans_bold, urdu };
Face face_of(const TextStyle& style);

// Where a text rendered at text_w x text_h window pixels lands in its box
// (window pixels): shrunk to fit, never grown, aligned, centred vertically.
Box place_text(const TextStyle& style, const Box& window_box, int text_w, int text_h);

// The shipped fonts, each opened once per pixel size and direction.
class Fonts {
public:
    Fonts(std::string content_dir, const StderrLog& log);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    // The face at `pixels`, to draw with before the next get(); null when
    // the font file cannot be opened (reported once). One font is open for
    // each face and direction, set to each size as it is asked for: a font
    // open at every size the screens use holds its shaping tables that many
    // times.
    TTF_Font* get(Face face, int pixels, bool rtl);
    // Whether the face's file is still on its way (platform/content_arrival.h).
    bool pending(Face face, bool rtl) const;
    void clear();

private:
    std::string content_file(Face face) const;
    struct Open {
        TTF_Font* font = nullptr;
        int pixels = 0;
    };
    std::string content_dir_;
    const StderrLog* log_;
    std::map<std::pair<Face, bool>, Open> open_;
    std::map<Face, bool> reported_;
};

// The text's surface as the renderer draws it, wrapped at `wrap` pixels. A
// line in the Arabic script (a card's Urdu word) is drawn with the Nastaliq
// face right to left, whatever face the style names; lines of two scripts
// (English over Urdu) each in their own, stacked. Null when nothing draws.
SDL_Surface* render_text(Fonts& fonts, const TextStyle& style, int pixels, int wrap);

class SceneRenderer {
public:
    // With `threads`, the pictures a frame lacks are decoded side by side.
    SceneRenderer(SDL_Renderer* renderer, std::string content_dir, const StderrLog& log, bool threads = true);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Sets the mapping; draw_scene clears what the scene leaves uncovered
    // (bars black, the design area white).
    void begin(const Letterbox& letterbox, Box design);
    void draw_scene(const std::vector<Placed>& placed, const std::string& base_dir, const Node* focused);

    // Decodes one picture, at the size it would be drawn at, that a tap is
    // likely to show next: first the screen under the one drawn over it
    // (the menu under a level), then the hidden neighbours of shown nodes
    // (the cards beside the shown one, an arrow that shows at the next
    // card). Each such picture already decoded is kept as if this frame drew
    // it. False when nothing is left that fits in the budget.
    bool decode_ahead(const std::vector<Placed>& placed, const std::string& base_dir);
    // False once decode_ahead found nothing left, until the next frame is drawn.
    bool may_decode_ahead() const { return ahead_done_ != frame_; }
    // How many pictures have been decoded, ahead or while drawing.
    std::size_t decodings() const { return decodings_; }

    // Helpers for what is drawn over the scene (the ads); design pixels.
    void no_clip();
    void fill(const Box& box, Color color);
    void outline(const Box& box, Color color, float thickness);
    void label(const std::string& text, const Box& box, float size, Color color, Face face = Face::sans_bold);

private:
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;  // the rendered text, placed in its box
        SDL_Rect ink{};    // where the letters are in it: all the texture holds
        std::size_t bytes() const { return std::size_t(ink.w) * std::size_t(ink.h) * 4; }
        std::uint64_t drawn = 0;  // the frame that last drew it
    };
    void clear(bool covered);
    bool covers_opaquely(const Placed& p, const std::string& base_dir) const;
    static std::string picture_path(const Picture& picture, const std::string& base_dir);
    void draw_node(const Placed& p, const std::string& base_dir, const Node* focused);
    void draw_picture(const Node& node, const Picture& picture, const Box& box, const std::string& base_dir,
                      bool pressed);
    void draw_placeholder(const Box& box);
    void draw_text(const TextStyle& style, const Box& box);
    void draw_slider(const Slider& slider, const Box& box);
    void set_clip(const Box& design_clip);
    struct PictureTexture;
    // Where `file`'s picture lands for a node at `box` (window pixels), and
    // the texture's size for it: the size drawn, never above the file's
    // own (the software renderer draws at whole pixels, truncated). False
    // when the file is refused or broken (reported once).
    bool picture_place(const std::string& file, const Box& box, bool preserve_aspect, SDL_FRect& dest, int& w, int& h);
    // Where a picture of that size goes in the window, and the size it is decoded at.
    void texture_place(const PictureSize& size, const Box& box, bool preserve_aspect, SDL_FRect& dest, int& w,
                       int& h) const;
    static std::string picture_key(const std::string& file, int w, int h);
    // The picture of `file` for drawing at `box`: decoded at the size it is
    // drawn at. Null when the file is refused or broken.
    PictureTexture* picture_texture(const std::string& file, const Box& box, bool preserve_aspect, SDL_FRect& dest);
    const TextTexture* text_texture(const TextStyle& style, int pixels, int wrap);
    SDL_FRect to_window(const Box& box) const;

    SDL_Renderer* renderer_;
    const StderrLog* log_;
    Fonts fonts_;
    Letterbox letterbox_;
    Box design_;
    Box clip_{-1, -1, -1, -1};
    bool bars_ = false;     // whether the design area leaves part of the window uncovered
    float text_scale_ = 0;  // the letterbox scale the text textures were made for
    // Decoded pictures by file and size, each at a size it is drawn at (a
    // 900x780 card skin drawn as a 188x144 tile holds 108 KB, not 2.8 MB;
    // drawn larger in a level, that is another one), kept while they fit in
    // the budget: past it, the ones drawn longest ago go, never one the
    // frame drew or the work ahead keeps. A level's pictures so leave when
    // other levels are opened, and memory stays flat however many are.
    struct PictureTexture {
        bool loaded = false;
        std::vector<PicturePart> parts;  // the parts that show, each its own texture
        int w = 0, h = 0;                // the picture's, as decoded
        bool opaque = false;             // every pixel: drawn without blending
        std::uint64_t drawn = 0;         // the frame that last drew it
        std::size_t bytes() const {
            std::size_t sum = 0;
            for (const PicturePart& p : parts) sum += std::size_t(p.at.w) * std::size_t(p.at.h) * 4;
            return sum;
        }
    };
    // Lets go of a held picture's textures, and of its entry.
    void forget_picture(std::unordered_map<std::string, PictureTexture>::iterator it);
    // The pictures of placed[first...] not decoded yet, when there are
    // several small ones (a level opened the first time lacks a dozen),
    // decoded on threads side by side and put into textures here. Larger
    // ones are left to the drawing, which puts their rows into the texture
    // by bands rather than holding them whole.
    void decode_side_by_side(const std::vector<Placed>& placed, std::size_t first, const std::string& base_dir);
    static constexpr std::size_t kSideBySideBytes = 2u << 20;  // at once, all of them
    bool threads_;
    // Makes room for `incoming` bytes more, before a decoding.
    void trim_pictures(std::size_t incoming = 0);
    // Whether `bytes` more fit in the budget, taking room only from
    // pictures that neither this frame nor the work ahead keeps.
    bool fits_beside_kept(std::size_t bytes) const;
    // The same for the rendered texts.
    void trim_texts();
    // The budgets follow the window: screenfuls of pictures enough for the
    // menu's (1.2, kept under a level), the open level's and the neighbours
    // of its card (2.7 in all, for the fullest level), so that no tap waits
    // for a decoding; a quarter of a screenful of texts, the menu's (0.14)
    // and a level's.
    static constexpr std::size_t kPictureScreens = 3;
    std::size_t picture_budget() const { return kPictureScreens * screen_bytes_; }
    std::size_t text_budget() const { return screen_bytes_ / 4; }
    // The largest picture that hidden screens share to decode ahead: their
    // arrows and buttons, not a card's skin, which would stay in memory for
    // as long as the menu is shown.
    std::size_t shared_ahead_bytes() const { return screen_bytes_ / 16; }
    std::size_t screen_bytes_ = 1280 * 720 * 4;  // the design area's window pixels
    std::size_t text_bytes_ = 0;
    // For each node whose picture the app changes (a level's skin, which
    // follows the card), the pictures it has shown just before and after
    // each: what it will likely show after the next tap.
    struct PictureSteps {
        std::string last;
        std::unordered_map<std::string, std::vector<std::string>> beside;
    };
    void note_picture(const Node& node, const std::string& file);
    std::unordered_map<const Node*, PictureSteps> steps_;
    std::unordered_map<std::string, PictureTexture> pictures_;  // by picture_key
    std::unordered_map<std::string, PictureSize> files_;        // headers read; 0 x 0: refused or broken
    std::unordered_map<std::string, PictureShape> shapes_;      // by picture_key, once learnt
    std::size_t picture_bytes_ = 0;
    std::uint64_t frame_ = 0;
    bool decoded_ = false;        // whether this frame decoded a picture
    bool drawing_first_ = false;  // the first frame's nodes are being drawn
    std::size_t decodings_ = 0;
    std::uint64_t ahead_done_ = ~std::uint64_t(0);  // the frame after which nothing was left to decode ahead
    std::unordered_map<std::string, TextTexture> texts_;
};

}  // namespace kc
