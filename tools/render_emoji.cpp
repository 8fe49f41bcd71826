// render_emoji: draws the card pictures, menu icons, skins and buttons of Kidcards.
//
// Reads one job per line from standard input, fields separated by tabs, and
// writes one PNG per job (uncompressed; generate.py hands it to pngquant).
//
//   emoji    OUT SIZE CODEPOINTS                 one emoji, fitted into a SIZE x SIZE square
//   row      OUT W H CODEPOINTS|CODEPOINTS|...   emoji side by side (comparisons, groups)
//   group    OUT SIZE CODEPOINTS@X;Y;S|...       emoji overlapping, each in the square at X, Y
//                                                of side S (fractions of SIZE), later ones in front
//   shape    OUT SIZE NAME RRGGBB                a drawn shape with outline and soft shadow
//   blob     OUT SIZE RRGGBB                     a paint-drop colour sample
//   tile     OUT W H RRGGBB [CODEPOINTS[|...][@top]]  a rounded card with a soft gradient and
//                                                optional emoji (in the middle, or small at the top)
//   text     OUT W H RRGGBB FONT PT TEXT [rtl]   a tile with a line of text (menu icons)
//   frame    OUT W H RRGGBB THICKNESS            a rounded frame, transparent inside
//   ornament OUT SIZE NAME RRGGBB                star, heart, flower, sparkle, moon, ring
//   button   OUT SIZE NAME RRGGBB                round button: next, prev, back, left, right, close
//   sheet    OUT COLUMNS CELL FILE...            a contact sheet of finished pictures, for checking
//                                                them by eye (not content, so not size-limited)
//
//   count    OUT SIZE N CODEPOINTS               N of one emoji in even rows, to be counted
//
// CODEPOINTS are hex code points separated by blanks ("1f9d1 200d 1f373").
// Emoji come from $KIDCARDS_EMOJI_PNG/<CODEPOINTS joined by '-'>.png when that file
// exists (generate.py renders the Noto emoji SVGs there, large), else from the colour
// font's one bitmap size (136 x 128 at most, soft when scaled up; a warning says so).
// Pictures are scaled in premultiplied alpha, so edges stay clean.
//
// Build by hand (not part of the project's build):
//   g++ -std=c++20 -O2 tools/render_emoji.cpp -o render_emoji $(sdl2-config --cflags --libs)
//       -lSDL2_ttf -lSDL2_image
// (tools/generate.sh does this for you).

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr int kEmojiBitmapPt = 109;  // the one bitmap strike of Noto Color Emoji
constexpr int kMaxSide = 1920;       // the largest a picture is drawn, at 1920 x 1080

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

Rgba rgb(uint32_t hex, float alpha = 1.f) {
    return {alpha * ((hex >> 16) & 255) / 255.f, alpha * ((hex >> 8) & 255) / 255.f, alpha * (hex & 255) / 255.f,
            alpha};
}

Rgba scale(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

Rgba over(Rgba top, Rgba under) {
    float k = 1.f - top.a;
    return {top.r + under.r * k, top.g + under.g * k, top.b + under.b * k, top.a + under.a * k};
}

Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

uint32_t shade(uint32_t hex, float k) {  // k < 1 darkens, k > 1 lightens towards white
    auto ch = [&](int s) {
        float v = ((hex >> s) & 255) / 255.f;
        v = k <= 1.f ? v * k : v + (1.f - v) * (k - 1.f);
        return (uint32_t)std::lround(std::clamp(v, 0.f, 1.f) * 255.f) << s;
    };
    return ch(16) | ch(8) | ch(0);
}

struct Canvas {
    int w, h;
    std::vector<Rgba> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_) {}
    Rgba& at(int x, int y) { return px[size_t(y) * w + x]; }
    Rgba get(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return px[size_t(y) * w + x];
    }
    Rgba sample(float x, float y) const {  // bilinear, pixel centres at +0.5
        x -= 0.5f;
        y -= 0.5f;
        int x0 = (int)std::floor(x), y0 = (int)std::floor(y);
        float fx = x - x0, fy = y - y0;
        auto in = [&](int xx, int yy) {
            if (xx < 0 || yy < 0 || xx >= w || yy >= h) return Rgba{};
            return px[size_t(yy) * w + xx];
        };
        return mix(mix(in(x0, y0), in(x0 + 1, y0), fx), mix(in(x0, y0 + 1), in(x0 + 1, y0 + 1), fx), fy);
    }
};

// ---- signed distance shapes (negative inside) -----------------------------------------

using Vec = std::pair<float, float>;
using Poly = std::vector<Vec>;

float sdCircle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float sdRoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

float sdPoly(float x, float y, const Poly& p) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        auto [ax, ay] = p[j];
        auto [bx, by] = p[i];
        float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
        float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.f, 1.f);
        d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
        if ((ay > y) != (by > y) && x < ax + (y - ay) * ex / ey) inside = !inside;
    }
    return inside ? -d : d;
}

Poly regular(int n, float cx, float cy, float r, float rot) {
    Poly p;
    for (int i = 0; i < n; ++i) {
        float a = rot + 2.f * float(M_PI) * i / n;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

Poly starPoly(int points, float cx, float cy, float ro, float ri) {
    Poly p;
    for (int i = 0; i < 2 * points; ++i) {
        float a = -float(M_PI) / 2 + float(M_PI) * i / points;
        float r = (i % 2) ? ri : ro;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

Poly heartPoly(float cx, float cy, float s) {  // the classic parametric heart, s = half width
    Poly p;
    for (int i = 0; i < 180; ++i) {
        float t = 2.f * float(M_PI) * i / 180;
        float x = 16 * std::pow(std::sin(t), 3.f);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        p.push_back({cx + x * s / 16.f, cy - (y + 2.5f) * s / 16.f});
    }
    return p;
}

Poly ellipsePoly(float cx, float cy, float rx, float ry) {
    Poly p;
    for (int i = 0; i < 160; ++i) {
        float a = 2.f * float(M_PI) * i / 160;
        p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return p;
}

using Sdf = std::function<float(float, float)>;

float cover(float d) { return std::clamp(0.5f - d, 0.f, 1.f); }

// Fills a shape with a fill colour, an outline of the given width, a top-lit highlight and a
// soft drop shadow below it.
void paint(Canvas& c, const Sdf& sdf, uint32_t fill, float outline, bool shadow = true, bool gloss = true) {
    Rgba fillC = rgb(fill), lineC = rgb(shade(fill, 0.62f)), lite = rgb(shade(fill, 1.35f));
    float sh = c.h * 0.025f;  // shadow offset
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            float d = sdf(fx, fy);
            Rgba out = c.at(x, y);
            if (shadow) {
                float ds = sdf(fx, fy - sh);
                float a = 0.22f * std::clamp(0.5f - ds / (c.h * 0.03f), 0.f, 1.f);
                out = over(rgb(0x000000, a), out);
            }
            float cov = cover(d);
            if (cov > 0) {
                float inner = outline > 0 ? cover(d + outline) : 1.f;
                Rgba body = fillC;
                if (gloss) body = mix(lite, fillC, std::clamp(fy / c.h * 1.6f - 0.1f, 0.f, 1.f));
                Rgba col = mix(lineC, body, inner);
                out = over(scale(col, cov), out);
            }
            c.at(x, y) = out;
        }
}

// ---- emoji ---------------------------------------------------------------------------

std::string utf8(const std::string& codepoints) {
    std::istringstream in(codepoints);
    std::string hex, s;
    while (in >> hex) {
        uint32_t cp = std::stoul(hex, nullptr, 16);
        if (cp < 0x80) s += char(cp);
        else if (cp < 0x800) s += char(0xC0 | cp >> 6), s += char(0x80 | (cp & 63));
        else if (cp < 0x10000)
            s += char(0xE0 | cp >> 12), s += char(0x80 | ((cp >> 6) & 63)), s += char(0x80 | (cp & 63));
        else
            s += char(0xF0 | cp >> 18), s += char(0x80 | ((cp >> 12) & 63)), s += char(0x80 | ((cp >> 6) & 63)),
                s += char(0x80 | (cp & 63));
    }
    return s;
}

Canvas fromSurface(SDL_Surface* s) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!c) throw std::runtime_error(SDL_GetError());
    Canvas out(c->w, c->h);
    for (int y = 0; y < c->h; ++y) {
        auto* row = (uint8_t*)c->pixels + y * c->pitch;
        for (int x = 0; x < c->w; ++x) {
            uint8_t* p = row + 4 * x;
            float a = p[3] / 255.f;
            out.at(x, y) = {a * p[0] / 255.f, a * p[1] / 255.f, a * p[2] / 255.f, a};
        }
    }
    SDL_FreeSurface(c);
    return out;
}

// Crops to the visible pixels.
Canvas trim(const Canvas& c) {
    int x0 = c.w, y0 = c.h, x1 = -1, y1 = -1;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (c.get(x, y).a > 0.02f)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < 0) throw std::runtime_error("nothing drawn (is the emoji in the font?)");
    Canvas out(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) out.at(x, y) = c.get(x0 + x, y0 + y);
    return out;
}

TTF_Font* emojiFont() {
    static TTF_Font* f = [] {
        TTF_Font* f = TTF_OpenFont(kEmojiFont, kEmojiBitmapPt);
        if (!f) throw std::runtime_error(TTF_GetError());
        return f;
    }();
    return f;
}

Canvas renderEmoji(const std::string& codepoints) {
    if (const char* dir = std::getenv("KIDCARDS_EMOJI_PNG")) {
        std::string name = codepoints;
        std::replace(name.begin(), name.end(), ' ', '-');
        if (SDL_Surface* big = IMG_Load((std::string(dir) + "/" + name + ".png").c_str())) {
            Canvas c = fromSurface(big);
            SDL_FreeSurface(big);
            return trim(c);
        }
        std::fprintf(stderr, "render_emoji: no vector picture for %s, using the font's bitmap\n", codepoints.c_str());
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(emojiFont(), utf8(codepoints).c_str(), {255, 255, 255, 255});
    if (!s) throw std::runtime_error(std::string("render ") + codepoints + ": " + TTF_GetError());
    Canvas c = fromSurface(s);
    SDL_FreeSurface(s);
    // a sequence the font lacks draws nothing, which trim reports
    return trim(c);
}

// Draws src scaled to fit (keeping aspect) into the box, centred.  Down-scaling averages a
// few samples per pixel; up-scaling is bilinear.
void blitFit(Canvas& dst, const Canvas& src, float bx, float by, float bw, float bh) {
    float k = std::min(bw / src.w, bh / src.h);
    float w = src.w * k, h = src.h * k;
    float ox = bx + (bw - w) / 2, oy = by + (bh - h) / 2;
    int n = k < 1.f ? (int)std::ceil(1.f / k) + 1 : 1;
    for (int y = std::max(0, (int)oy); y < std::min(dst.h, (int)std::ceil(oy + h)); ++y)
        for (int x = std::max(0, (int)ox); x < std::min(dst.w, (int)std::ceil(ox + w)); ++x) {
            Rgba acc{};
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    float sx = (x + (i + 0.5f) / n - ox) / k, sy = (y + (j + 0.5f) / n - oy) / k;
                    Rgba s = src.sample(sx, sy);
                    acc.r += s.r, acc.g += s.g, acc.b += s.b, acc.a += s.a;
                }
            dst.at(x, y) = over(scale(acc, 1.f / (n * n)), dst.at(x, y));
        }
}

// ---- output --------------------------------------------------------------------------

void save(const Canvas& c, const std::string& path, bool content = true) {
    if (content && (c.w > kMaxSide || c.h > kMaxSide))
        throw std::runtime_error("picture larger than " + std::to_string(kMaxSide) + " px");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < c.h; ++y) {
        auto* row = (uint8_t*)s->pixels + y * s->pitch;
        for (int x = 0; x < c.w; ++x) {
            Rgba p = c.get(x, y);
            uint8_t* o = row + 4 * x;
            float a = std::clamp(p.a, 0.f, 1.f);
            auto un = [&](float v) { return (uint8_t)std::lround(a > 0 ? std::clamp(v / a, 0.f, 1.f) * 255.f : 0.f); };
            o[0] = un(p.r), o[1] = un(p.g), o[2] = un(p.b), o[3] = (uint8_t)std::lround(a * 255.f);
        }
    }
    if (IMG_SavePNG(s, path.c_str()) != 0) throw std::runtime_error(IMG_GetError());
    SDL_FreeSurface(s);
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : s) {
        if (ch == sep) out.push_back(cur), cur.clear();
        else cur += ch;
    }
    out.push_back(cur);
    return out;
}

uint32_t hexColour(const std::string& s) { return std::stoul(s, nullptr, 16); }

// ---- the jobs ------------------------------------------------------------------------

Canvas tileCanvas(int w, int h, uint32_t col) {
    Canvas c(w, h);
    float m = std::min(w, h) * 0.04f, r = std::min(w, h) * 0.14f;
    Rgba top = rgb(shade(col, 1.28f)), bottom = rgb(col), line = rgb(shade(col, 0.8f));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            float d = sdRoundBox(fx, fy, w / 2.f, h / 2.f, w / 2.f - m, h / 2.f - m, r);
            float cov = cover(d);
            if (cov <= 0) continue;
            Rgba body = mix(top, bottom, fy / h);
            // a faint band of light dots so a plain tile still looks like a card
            float dots = sdCircle(std::fmod(fx, w / 8.f), std::fmod(fy, w / 8.f), w / 16.f, w / 16.f, w / 90.f);
            body = mix(body, rgb(0xffffff), 0.18f * cover(dots));
            c.at(x, y) = scale(mix(line, body, cover(d + m * 0.35f)), cov);
        }
    return c;
}

Sdf shapeSdf(const std::string& name, float s) {
    float c = s / 2, R = s * 0.40f;
    if (name == "circle") return [=](float x, float y) { return sdCircle(x, y, c, c, R); };
    if (name == "square")
        return [=](float x, float y) { return sdRoundBox(x, y, c, c, R * 0.86f, R * 0.86f, s * 0.02f); };
    if (name == "rectangle")
        return [=](float x, float y) { return sdRoundBox(x, y, c, c, R * 1.08f, R * 0.64f, s * 0.02f); };
    Poly p;
    if (name == "triangle") p = regular(3, c, c + R * 0.18f, R * 1.12f, -float(M_PI) / 2);
    else if (name == "oval") p = ellipsePoly(c, c, R * 1.1f, R * 0.72f);
    else if (name == "star") p = starPoly(5, c, c + R * 0.06f, R * 1.1f, R * 0.46f);
    else if (name == "heart") p = heartPoly(c, c, R * 1.05f);
    else if (name == "diamond") p = {{c, c - R * 1.1f}, {c + R * 0.78f, c}, {c, c + R * 1.1f}, {c - R * 0.78f, c}};
    else if (name == "pentagon") p = regular(5, c, c + R * 0.08f, R * 1.02f, -float(M_PI) / 2);
    else if (name == "hexagon") p = regular(6, c, c, R * 1.02f, 0);
    else if (name == "crescent")
        return [=](float x, float y) {
            return std::max(sdCircle(x, y, c, c, R), -sdCircle(x, y, c + R * 0.45f, c - R * 0.2f, R * 0.85f));
        };
    else if (name == "flower")
        return [=](float x, float y) {
            float d = sdCircle(x, y, c, c, R * 0.42f);
            for (int i = 0; i < 5; ++i) {
                float a = -float(M_PI) / 2 + 2 * float(M_PI) * i / 5;
                d = std::min(d, sdCircle(x, y, c + R * 0.55f * std::cos(a), c + R * 0.55f * std::sin(a), R * 0.42f));
            }
            return d;
        };
    else if (name == "sparkle") {
        for (int i = 0; i < 8; ++i) {
            float a = -float(M_PI) / 2 + float(M_PI) * i / 4, r = (i % 2) ? R * 0.3f : R * 1.1f;
            p.push_back({c + r * std::cos(a), c + r * std::sin(a)});
        }
    } else if (name == "ring")
        return [=](float x, float y) { return std::fabs(sdCircle(x, y, c, c, R * 0.8f)) - R * 0.22f; };
    else throw std::runtime_error("unknown shape " + name);
    return [p](float x, float y) { return sdPoly(x, y, p); };
}

void job(const std::vector<std::string>& f) {
    const std::string& kind = f.at(0);
    const std::string& out = f.at(1);
    if (kind == "emoji") {
        int size = std::stoi(f.at(2));
        Canvas c(size, size);
        blitFit(c, renderEmoji(f.at(3)), size * 0.03f, size * 0.03f, size * 0.94f, size * 0.94f);
        save(c, out);
    } else if (kind == "row") {
        // Parts may carry a size after '@' ("1f418@0.5"): they then stand on a common
        // ground line, so a small elephant really looks small next to a big one.
        int w = std::stoi(f.at(2)), h = std::stoi(f.at(3));
        auto parts = split(f.at(4), '|');
        Canvas c(w, h);
        float cell = float(w) / parts.size(), pad = cell * 0.04f;
        float ground = parts.size() > 1 ? h * 0.5f + cell * 0.46f : h * 0.97f;
        for (size_t i = 0; i < parts.size(); ++i) {
            auto at = split(parts[i], '@');
            float k = at.size() > 1 ? std::stof(at[1]) : 1.f;
            float box = (cell - 2 * pad) * k;
            Canvas e = renderEmoji(at[0]);
            float fit = std::min(box / e.w, box / e.h);
            float eh = e.h * fit;
            blitFit(c, e, i * cell + (cell - box) / 2, ground - eh - (box - eh) / 2, box, box);
        }
        save(c, out);
    } else if (kind == "group") {
        // two or three things that fill the square together (a menu icon)
        int size = std::stoi(f.at(2));
        Canvas c(size, size);
        for (const std::string& part : split(f.at(3), '|')) {
            auto at = split(part, '@');
            auto box = split(at.at(1), ';');
            float x = std::stof(box.at(0)) * size, y = std::stof(box.at(1)) * size, side = std::stof(box.at(2)) * size;
            blitFit(c, renderEmoji(at[0]), x, y, side, side);
        }
        save(c, out);
    } else if (kind == "count") {
        // rows of at most five, as even as they can be, so a child can count them
        int size = std::stoi(f.at(2)), n = std::stoi(f.at(3));
        int rows = n <= 3 ? 1 : n <= 10 ? 2 : (n + 4) / 5, cols = (n + rows - 1) / rows;
        float cell = std::min(float(size) / cols, float(size) / rows) * 0.96f;
        Canvas c(size, size);
        Canvas e = renderEmoji(f.at(4));
        float top = (size - cell * rows) / 2;
        for (int i = 0, r = 0; r < rows; ++r) {
            int here = std::min(cols, n - r * cols);
            float left = (size - cell * here) / 2;
            for (int k = 0; k < here; ++k, ++i)
                blitFit(c, e, left + k * cell + cell * 0.06f, top + r * cell + cell * 0.06f, cell * 0.88f,
                        cell * 0.88f);
        }
        save(c, out);
    } else if (kind == "shape") {
        int size = std::stoi(f.at(2));
        Canvas c(size, size);
        paint(c, shapeSdf(f.at(3), size), hexColour(f.at(4)), size * 0.03f);
        save(c, out);
    } else if (kind == "blob") {
        int size = std::stoi(f.at(2));
        Canvas c(size, size);
        float m = size / 2.f, R = size * 0.36f;
        // a splash of paint: a wobbly round blot with two drops beside it
        Poly blot;
        for (int i = 0; i < 240; ++i) {
            float t = 2.f * float(M_PI) * i / 240;
            float r = R * (1.f + 0.06f * std::sin(7 * t) + 0.035f * std::sin(11 * t + 1.f));
            blot.push_back({m + r * std::cos(t), m + r * std::sin(t)});
        }
        Sdf drop = [=](float x, float y) {
            float d = sdPoly(x, y, blot);
            d = std::min(d, sdCircle(x, y, size * 0.86f, size * 0.22f, size * 0.045f));
            d = std::min(d, sdCircle(x, y, size * 0.15f, size * 0.83f, size * 0.035f));
            return d;
        };
        paint(c, drop, hexColour(f.at(3)), size * 0.02f);
        save(c, out);
    } else if (kind == "tile") {
        int w = std::stoi(f.at(2)), h = std::stoi(f.at(3));
        Canvas c = tileCanvas(w, h, hexColour(f.at(4)));
        // optional emoji: "CODEPOINTS" in the middle, or "CODEPOINTS@top" small at the top,
        // leaving the middle free for a word drawn over the tile at run time
        if (f.size() > 5 && !f[5].empty()) {
            auto at = split(f[5], '@');
            bool top = at.size() > 1 && at[1] == "top";
            auto parts = split(at[0], '|');  // several emoji stand in a row
            float s = std::min(w, h) * (top ? 0.3f : parts.size() > 1 ? 0.8f / parts.size() : 0.56f);
            float x0 = (w - s * parts.size()) / 2;
            for (size_t i = 0; i < parts.size(); ++i)
                blitFit(c, renderEmoji(parts[i]), x0 + i * s + s * 0.04f, top ? h * 0.08f : (h - s) / 2, s * 0.92f,
                        s * 0.92f);
        }
        save(c, out);
    } else if (kind == "text") {
        int w = std::stoi(f.at(2)), h = std::stoi(f.at(3));
        Canvas c = tileCanvas(w, h, hexColour(f.at(4)));
        TTF_Font* font = TTF_OpenFont(f.at(5).c_str(), std::stoi(f.at(6)));
        if (!font) throw std::runtime_error(TTF_GetError());
        if (f.size() > 8 && f[8] == "rtl") {
            TTF_SetFontScriptName(font, "Arab");
            TTF_SetFontDirection(font, TTF_DIRECTION_RTL);
        }
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, f.at(7).c_str(), {255, 255, 255, 255});
        if (!s) throw std::runtime_error(TTF_GetError());
        Canvas t = trim(fromSurface(s));
        SDL_FreeSurface(s);
        TTF_CloseFont(font);
        // dark outline behind white letters: draw the text shifted around in a dark shade
        Canvas dark(t.w, t.h);
        Rgba ink = rgb(shade(hexColour(f.at(4)), 0.45f));
        for (size_t i = 0; i < t.px.size(); ++i) dark.px[i] = scale(ink, t.px[i].a);
        float bw = w * 0.8f, bh = h * 0.7f;
        float o = std::max(1.5f, w * 0.012f);
        for (int i = 0; i < 8; ++i)
            blitFit(c, dark, (w - bw) / 2 + o * std::cos(i * float(M_PI) / 4),
                    (h - bh) / 2 + o * std::sin(i * float(M_PI) / 4), bw, bh);
        blitFit(c, t, (w - bw) / 2, (h - bh) / 2, bw, bh);
        save(c, out);
    } else if (kind == "frame") {
        int w = std::stoi(f.at(2)), h = std::stoi(f.at(3));
        float t = std::stof(f.at(5)), m = t * 0.6f + 2,
              r = std::min(w, h) * 0.06f;  // small corners leave the card room
        Canvas c(w, h);
        Sdf ring = [=](float x, float y) {
            return std::fabs(sdRoundBox(x, y, w / 2.f, h / 2.f, w / 2.f - m - t / 2, h / 2.f - m - t / 2, r)) - t / 2;
        };
        paint(c, ring, hexColour(f.at(4)), t * 0.18f, true, false);
        // beads along the frame
        Sdf beads = [=](float x, float y) {
            float d = 1e9f;
            float hw = w / 2.f - m - t / 2, hh = h / 2.f - m - t / 2;
            for (int i = 0; i < 4; ++i) {
                float cx = w / 2.f + ((i & 1) ? hw - r * 0.3f : -hw + r * 0.3f);
                float cy = h / 2.f + ((i & 2) ? hh - r * 0.3f : -hh + r * 0.3f);
                d = std::min(d, sdCircle(x, y, cx, cy, t * 0.75f));
            }
            return d;
        };
        paint(c, beads, shade(hexColour(f.at(4)), 1.3f), t * 0.15f, false, true);
        save(c, out);
    } else if (kind == "ornament") {
        int size = std::stoi(f.at(2));
        Canvas c(size, size);
        paint(c, shapeSdf(f.at(3), size), hexColour(f.at(4)), size * 0.04f);
        save(c, out);
    } else if (kind == "button") {
        int size = std::stoi(f.at(2));
        const std::string& name = f.at(3);
        uint32_t col = hexColour(f.at(4));
        Canvas c(size, size);
        float m = size / 2.f, R = size * 0.44f;
        paint(
            c, [=](float x, float y) { return sdCircle(x, y, m, m, R); }, col, size * 0.035f);
        Sdf glyph;
        float a = R * 0.5f;
        if (name == "next" || name == "right" || name == "play")
            glyph = [p = Poly{{m - a * 0.7f, m - a}, {m + a, m}, {m - a * 0.7f, m + a}}](float x, float y) {
                return sdPoly(x, y, p) - 2;
            };
        else if (name == "prev" || name == "left")
            glyph = [p = Poly{{m + a * 0.7f, m - a}, {m - a, m}, {m + a * 0.7f, m + a}}](float x, float y) {
                return sdPoly(x, y, p) - 2;
            };
        else if (name == "back")  // a little house
            glyph = [p = Poly{{m, m - a * 1.05f},
                              {m + a, m - a * 0.1f},
                              {m + a * 0.7f, m - a * 0.1f},
                              {m + a * 0.7f, m + a * 0.8f},
                              {m - a * 0.7f, m + a * 0.8f},
                              {m - a * 0.7f, m - a * 0.1f},
                              {m - a, m - a * 0.1f}}](float x, float y) { return sdPoly(x, y, p) - 1.5f; };
        else if (name == "close")
            glyph = [=](float x, float y) {
                float u = (x - m + y - m) / std::sqrt(2.f), v = (x - m - (y - m)) / std::sqrt(2.f);
                return std::min(sdRoundBox(u, v, 0, 0, a * 1.1f, a * 0.22f, 2),
                                sdRoundBox(u, v, 0, 0, a * 0.22f, a * 1.1f, 2));
            };
        else throw std::runtime_error("unknown button " + name);
        paint(c, glyph, 0xffffff, 0, false, false);
        save(c, out);
    } else if (kind == "sheet") {
        int cols = std::stoi(f.at(2)), cell = std::stoi(f.at(3));
        int n = int(f.size()) - 4, rows = (n + cols - 1) / cols;
        Canvas c(cols * cell, rows * cell);
        for (int y = 0; y < c.h; ++y)  // a checkerboard shows what is transparent
            for (int x = 0; x < c.w; ++x) c.at(x, y) = rgb(((x / 16 + y / 16) & 1) ? 0xdddddd : 0xf4f4f4);
        for (int i = 0; i < n; ++i) {
            SDL_Surface* s = IMG_Load(f[4 + i].c_str());
            if (!s) throw std::runtime_error(f[4 + i] + ": " + IMG_GetError());
            blitFit(c, fromSurface(s), (i % cols) * cell + 2, (i / cols) * cell + 2, cell - 4, cell - 4);
            SDL_FreeSurface(s);
        }
        save(c, out, false);
    } else {
        throw std::runtime_error("unknown job " + kind);
    }
}

}  // namespace

int main() {
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "render_emoji: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    std::string line;
    int lineNo = 0, failures = 0;
    while (std::getline(std::cin, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        try {
            job(split(line, '\t'));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "render_emoji: line %d (%s): %s\n", lineNo, line.c_str(), e.what());
            ++failures;
        }
    }
    TTF_Quit();
    SDL_Quit();
    return failures ? 1 : 0;
}
