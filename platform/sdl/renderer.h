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

#include "platform/scene.h"
#include "platform/layout.h"
#include "platform/sdl/log.h"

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
    SceneRenderer(SDL_Renderer* renderer, std::string content_dir, const StderrLog& log);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the window (bars black, design area white) and sets the mapping.
    void begin(const Letterbox& letterbox, Box design);
    void draw_scene(const std::vector<Placed>& placed, const std::string& base_dir, const Node* focused);

    // Helpers for what is drawn over the scene (the ads); design pixels.
    void no_clip();
    void fill(const Box& box, Color color);
    void outline(const Box& box, Color color, float thickness);
    void label(const std::string& text, const Box& box, float size, Color color, Face face = Face::sans_bold);

private:
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t drawn = 0;  // the frame that last drew it
    };
    void draw_node(const Placed& p, const std::string& base_dir, const Node* focused);
    void draw_picture(const Picture& picture, const ImageWidget& widget, const Box& box, const std::string& base_dir,
                      bool pressed);
    void draw_placeholder(const Box& box);
    void draw_text(const TextStyle& style, const Box& box);
    void draw_slider(const Slider& slider, const Box& box);
    void set_clip(const Box& design_clip);
    struct PictureTexture;
    // The picture of `file` for drawing at w x h window pixels: decoded at
    // that size (never above the file's own), again when it is drawn larger
    // than it was decoded at. Null when the file is refused or broken.
    PictureTexture* picture_texture(const std::string& file, const Box& box, bool preserve_aspect, SDL_FRect& dest);
    const TextTexture* text_texture(const TextStyle& style, int pixels, int wrap);
    SDL_FRect to_window(const Box& box) const;

    SDL_Renderer* renderer_;
    const StderrLog* log_;
    Fonts fonts_;
    Letterbox letterbox_;
    Box design_;
    Box clip_{-1, -1, -1, -1};
    float text_scale_ = 0;  // the letterbox scale the text textures were made for
    // Decoded pictures by file, each at the largest size it has been drawn
    // at (a 900x780 card skin drawn as a 175x150 tile holds 105 KB, not
    // 2.8 MB), kept while they fit in the budget: past it, the ones drawn
    // longest ago go after each frame, never one the frame drew. A level's
    // pictures so leave when other levels are opened, and memory stays flat
    // however many are.
    struct PictureTexture {
        SDL_Texture* texture = nullptr;
        int file_w = 0, file_h = 0;  // the file's own size; 0: refused or broken
        int w = 0, h = 0;            // the texture's
        std::uint64_t drawn = 0;     // the frame that last drew it
        std::size_t bytes() const { return std::size_t(w) * std::size_t(h) * 4; }
    };
    // Makes room for `incoming` bytes more, before a decoding.
    void trim_pictures(std::size_t incoming = 0);
    // The same for the rendered texts.
    void trim_texts();
    // The budgets follow the window: a screenful of pictures (the menu's
    // take 1.4, a level's about as much, so a screen shown again decodes its
    // pictures again: some tens of milliseconds), half a screenful of texts.
    std::size_t picture_budget() const { return screen_bytes_; }
    std::size_t text_budget() const { return screen_bytes_ / 2; }
    std::size_t screen_bytes_ = 1280 * 720 * 4;  // the design area's window pixels
    std::size_t text_bytes_ = 0;
    std::unordered_map<std::string, PictureTexture> pictures_;
    std::size_t picture_bytes_ = 0;
    std::uint64_t frame_ = 0;
    bool decoded_ = false;  // whether this frame decoded a picture
    std::unordered_map<std::string, TextTexture> texts_;
};

}  // namespace kc
