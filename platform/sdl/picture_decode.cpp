#include "platform/sdl/picture_decode.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/regular_file.h"
#include "platform/sdl/picture_parts.h"
#include "platform/sdl/rw_file.h"

#ifdef KIDCARDS_PNG_ROWS
#include <png.h>

#include <csetjmp>
#endif

namespace kc {

namespace {

// Every picture's texture is ARGB8888, as a text's surface is: the GL
// renderers link a drawing program for each texture format they meet, a
// few milliseconds each (the browser's first frame paid for one more).
SDL_Surface* in_texture_format(SDL_Surface* surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return converted;
}

// An ARGB8888 surface's alpha, every pixel (none: opaque).
bool every_pixel_opaque(const SDL_Surface* s) {
    if (!s->format->Amask) return true;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

constexpr std::size_t kLeastSplitBytes = 256u << 10;

// An ARGB8888 surface's rows' ink.
std::vector<RowInk> ink_of(const SDL_Surface* s) {
    std::vector<RowInk> ink;
    for (int y = 0; y < s->h; ++y)
        ink.push_back(
            row_ink(reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch),
                    s->w, s->format->Amask));
    return ink;
}

// A picture drawn larger than its own size is scaled, and parts drawn
// apart would meet at seams: it keeps one part, the bounding box. So does
// a small one (a tile's frame, drawn 23 times on the menu), whose parts
// would save little and cost a drawing each.
PictureShape shape_of(const std::vector<RowInk>& ink, int width, bool opaque, bool split) {
    split = split && std::size_t(width) * ink.size() * 4 >= kLeastSplitBytes;
    PictureShape shape;
    shape.known = true;
    shape.opaque = opaque;
    shape.parts = opaque ? std::vector<SDL_Rect>{SDL_Rect{0, 0, width, int(ink.size())}} : shown_parts(ink, width);
    if (!split && shape.parts.size() > 1) {
        SDL_Rect box = shape.parts.front();
        for (const SDL_Rect& p : shape.parts) SDL_UnionRect(&box, &p, &box);
        shape.parts = {box};
    }
    return shape;
}

// A picture whose shape was given, found to be opaque after all.
void mark_opaque(PictureShape& shape, const std::vector<PicturePart>& parts) {
    shape.opaque = true;
    for (const PicturePart& p : parts) SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_NONE);
}

bool make_parts(SDL_Renderer* renderer, Uint32 format, const PictureShape& shape, std::vector<PicturePart>& parts) {
    for (const SDL_Rect& at : shape.parts) {
        SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, at.w, at.h);
        if (!t) {
            destroy_parts(parts);
            return false;
        }
        SDL_SetTextureBlendMode(t, shape.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        parts.push_back(PicturePart{t, at});
    }
    return true;
}

SDL_Surface* decode_whole(const std::string& file, int w, int h) {
    SDL_RWops* in = open_content_rw(file, nullptr);
    SDL_Surface* full = in ? IMG_Load_RW(in, 1) : nullptr;
    if (!full || (full->w == w && full->h == h)) return in_texture_format(full);
    SDL_Surface* source = full;
    if (full->format->BytesPerPixel != 4) {  // a palette's colour key becomes alpha here
        source = SDL_ConvertSurfaceFormat(full, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(full);
        if (!source) return nullptr;
    }
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, source->format->format);
    if (scaled && SDL_SoftStretchLinear(source, nullptr, scaled, nullptr) != 0) {
        SDL_FreeSurface(scaled);
        scaled = nullptr;
    }
    SDL_FreeSurface(source);
    return in_texture_format(scaled);
}

#ifdef KIDCARDS_PNG_ROWS

// For each of `to` samples, the two of `from` it lies between and the
// weight of the second, in 1/256ths.
struct Taps {
    std::vector<int> first, second, weight;
};

Taps taps(int from, int to) {
    Taps t;
    for (int i = 0; i < to; ++i) {
        double at = std::max(0.0, (i + 0.5) * from / to - 0.5);
        int first = std::min(int(at), from - 1);
        t.first.push_back(first);
        t.second.push_back(std::min(first + 1, from - 1));
        t.weight.push_back(int((at - first) * 256 + 0.5));
    }
    return t;
}

// One RGBA row scaled across, in 1/256ths of a level.
void scale_row(const png_byte* row, const Taps& x, std::uint32_t* out) {
    for (std::size_t i = 0; i < x.first.size(); ++i) {
        const png_byte* a = row + 4 * x.first[i];
        const png_byte* b = row + 4 * x.second[i];
        std::uint32_t wb = std::uint32_t(x.weight[i]), wa = 256 - wb;
        for (int c = 0; c < 4; ++c) out[4 * i + c] = a[c] * wa + b[c] * wb;
    }
}

struct PngRows {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* in = nullptr;
    ~PngRows() {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (in) std::fclose(in);
    }
};

void quiet(png_structp, png_const_charp) {}

// Where the scaled rows go: a surface; the textures of the picture's parts,
// through a band of rows (so that the scaled picture is never whole outside
// them); or, to learn the picture's shape, nowhere but each row's ink.
constexpr std::uint32_t kBgraAlpha = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0xff000000u : 0x000000ffu;

struct RowSink {
    SDL_Surface* surface = nullptr;
    const std::vector<PicturePart>* parts = nullptr;
    std::vector<RowInk>* ink = nullptr;
    png_byte* band = nullptr;
    int band_rows = 0, width = 0;
    bool* opaque = nullptr;  // cleared by the first pixel that is not

    png_byte* row(std::size_t j) const {
        if (surface) return static_cast<png_byte*>(surface->pixels) + j * std::size_t(surface->pitch);
        return band + (j % std::size_t(band_rows)) * std::size_t(width) * 4;
    }
    bool done(std::size_t j, bool last) const {
        if (ink) {
            ink->push_back(row_ink(reinterpret_cast<const std::uint32_t*>(row(j)), width, kBgraAlpha));
            return true;
        }
        if (surface || (!last && (j + 1) % std::size_t(band_rows) != 0)) return true;
        const int first = int(j - j % std::size_t(band_rows)), end = int(j) + 1;
        for (const PicturePart& p : *parts) {
            const int top = std::max(first, p.at.y), bottom = std::min(end, p.at.y + p.at.h);
            if (top >= bottom) continue;
            SDL_Rect r{0, top - p.at.y, p.at.w, bottom - top};
            const png_byte* from = band + (std::size_t(top - first) * std::size_t(width) + std::size_t(p.at.x)) * 4;
            if (SDL_UpdateTexture(p.texture, &r, from, width * 4) != 0) return false;
        }
        return true;
    }
};

// Reads the rows into `out` (BGRA32 at the taps' sizes), two scaled rows
// at a time; false when the file is not one this reads row by row
// (interlaced, or not the size its header was said to give) or is broken.
// Holds nothing with a destructor, for libpng's errors jump back into it.
bool read_rows(PngRows& p, std::vector<png_byte>& row, std::vector<std::uint32_t>& above,
               std::vector<std::uint32_t>& below, const Taps& x, const Taps& y, const RowSink& out) {
    if (setjmp(png_jmpbuf(p.png))) return false;
    png_init_io(p.png, p.in);
    png_read_info(p.png, p.info);
    if (png_get_interlace_type(p.png, p.info) != PNG_INTERLACE_NONE ||
        png_get_image_width(p.png, p.info) * 4 != row.size() || png_get_image_height(p.png, p.info) < 1)
        return false;
    const std::size_t source_h = png_get_image_height(p.png, p.info);
    png_set_expand(p.png);
    png_set_strip_16(p.png);
    png_set_gray_to_rgb(p.png);
    png_set_add_alpha(p.png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(p.png, p.info);
    if (png_get_rowbytes(p.png, p.info) != row.size()) return false;
    std::size_t read = 0;  // rows read so far; `below` holds row read - 1, `above` the one before
    for (std::size_t j = 0; j < y.first.size(); ++j) {
        if (std::size_t(y.second[j]) >= source_h) return false;
        while (read <= std::size_t(y.second[j])) {
            png_read_row(p.png, row.data(), nullptr);
            std::swap(above, below);
            scale_row(row.data(), x, below.data());
            ++read;
        }
        const std::uint32_t* a = y.second[j] == y.first[j] ? below.data() : above.data();
        std::uint32_t wb = std::uint32_t(y.weight[j]), wa = 256 - wb;
        png_byte* dst = out.row(j);
        for (std::size_t i = 0; i < below.size(); i += 4) {
            static constexpr int kBgra[4] = {2, 1, 0, 3};
            for (int c = 0; c < 4; ++c)
                dst[i + std::size_t(c)] =
                    png_byte((a[i + std::size_t(kBgra[c])] * wa + below[i + std::size_t(kBgra[c])] * wb + 32768) >> 16);
        }
        if (*out.opaque)
            for (std::size_t i = 3; i < below.size(); i += 4)
                if (dst[i] != 255) {
                    *out.opaque = false;
                    break;
                }
        if (!out.done(j, j + 1 == y.first.size())) return false;
    }
    return true;
}

// Opens a PNG for reading; false when the file is not one.
bool open_png(PngRows& p, const std::string& file) {
    if (!(p.in = fopen_regular_file(file, nullptr))) return false;
    png_byte signature[8];
    if (std::fread(signature, 1, 8, p.in) != 8 || png_sig_cmp(signature, 0, 8) != 0) return false;
    std::rewind(p.in);
    p.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet, quiet);
    return p.png && (p.info = png_create_info_struct(p.png));
}

// The picture scaled into `out` (a surface, parts' textures or the rows'
// ink); false when it cannot be, with `tried` false when the file is not a
// PNG this reads row by row.
bool png_rows_into(const std::string& file, PictureSize size, int w, int h, RowSink& out, bool& tried) {
    tried = false;
    PngRows p;
    if (!open_png(p, file)) return false;
    std::vector<png_byte> row(std::size_t(size.width) * 4);
    std::vector<std::uint32_t> above(std::size_t(w) * 4), below(std::size_t(w) * 4);
    Taps x = taps(size.width, w), y = taps(size.height, h);
    std::vector<png_byte> band;
    if (!out.surface) {
        out.band_rows = out.ink ? 1 : std::clamp(65536 / std::max(w, 1), 1, h);
        out.width = w;
        band.resize(std::size_t(out.band_rows) * std::size_t(w) * 4);
        out.band = band.data();
    }
    if (!read_rows(p, row, above, below, x, y, out)) return false;
    tried = true;
    return true;
}

SDL_Surface* decode_png_rows(const std::string& file, PictureSize size, int w, int h, bool& tried) {
    bool opaque = true;
    RowSink out;
    out.opaque = &opaque;
    out.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_BGRA32);
    if (!out.surface) return nullptr;
    if (!png_rows_into(file, size, w, h, out, tried)) {
        SDL_FreeSurface(out.surface);
        return nullptr;
    }
    return out.surface;
}

// The parts' textures filled from the PNG's rows, a band at a time; the
// shape is learnt first, from a reading that keeps no pixels, unless it is
// known. False with `tried` false when the file is not a PNG read so.
bool load_png_rows(SDL_Renderer* renderer, const std::string& file, PictureSize size, int w, int h, bool split,
                   PictureShape& shape, std::vector<PicturePart>& parts, bool& tried) {
    if (!shape.known) {
        std::vector<RowInk> ink;
        bool opaque = true;
        RowSink measure;
        measure.ink = &ink;
        measure.opaque = &opaque;
        if (!png_rows_into(file, size, w, h, measure, tried)) return false;
        shape = shape_of(ink, w, opaque, split);
    }
    if (!make_parts(renderer, SDL_PIXELFORMAT_BGRA32, shape, parts)) {
        tried = true;
        return false;
    }
    bool opaque = true;
    RowSink out;
    out.parts = &parts;
    out.opaque = &opaque;
    if (!png_rows_into(file, size, w, h, out, tried)) {
        destroy_parts(parts);
        return false;
    }
    if (opaque && !shape.opaque) mark_opaque(shape, parts);
    return true;
}

#endif

}  // namespace

SDL_Surface* decode_picture(const std::string& file, PictureSize size, int w, int h) {
#ifdef KIDCARDS_PNG_ROWS
    bool tried = false;
    if (SDL_Surface* s = decode_png_rows(file, size, w, h, tried); s || tried) return s;
#else
    (void)size;
#endif
    return decode_whole(file, w, h);
}

bool load_picture(SDL_Renderer* renderer, const std::string& file, PictureSize size, int w, int h, bool split,
                  PictureShape& shape, std::vector<PicturePart>& parts) {
#ifdef KIDCARDS_PNG_ROWS
    bool tried = false;
    if (load_png_rows(renderer, file, size, w, h, split, shape, parts, tried)) return true;
    if (tried) return false;
#else
    (void)size;
#endif
    SDL_Surface* decoded = decode_whole(file, w, h);
    const bool made = decoded && picture_textures_of(renderer, decoded, split, shape, parts);
    SDL_FreeSurface(decoded);
    return made;
}

bool picture_textures_of(SDL_Renderer* renderer, SDL_Surface* picture, bool split, PictureShape& shape,
                         std::vector<PicturePart>& parts) {
    const bool given = shape.known;
    if (!given) shape = shape_of(ink_of(picture), picture->w, every_pixel_opaque(picture), split);
    if (!make_parts(renderer, picture->format->format, shape, parts)) return false;
    for (const PicturePart& p : parts) {
        const auto* from = static_cast<const Uint8*>(picture->pixels) + p.at.y * picture->pitch + p.at.x * 4;
        if (SDL_UpdateTexture(p.texture, nullptr, from, picture->pitch) != 0) {
            destroy_parts(parts);
            return false;
        }
    }
    if (given && !shape.opaque && every_pixel_opaque(picture)) mark_opaque(shape, parts);
    return true;
}

void destroy_parts(std::vector<PicturePart>& parts) {
    for (PicturePart& p : parts) SDL_DestroyTexture(p.texture);
    parts.clear();
}

}  // namespace kc
