// The browser's SDL has the browser decode pictures into canvases, whose
// pixels are kept premultiplied by their alpha (a pixel neither clear nor
// opaque comes back a shade off) and can only be reached by reading the
// canvas back. The game's pictures are decoded here instead, once: PNG
// through libpng, BMP here. Every size a file gives is checked in 64-bit
// arithmetic: the browser's size_t has 32 bits.
#include "platform/web/picture_decode.h"

#include <png.h>

#include <climits>
#include <cstdint>

#include "platform/host/file_check.h"

namespace {
// A surface's bytes are counted in int.
constexpr uint64_t largest_picture = INT_MAX;

SDL_Surface* new_picture(uint64_t w, uint64_t h) {
    // Refused before a row is decoded: a picture far larger than the game's
    // is a decompression bomb as likely as not.
    if (w == 0 || h == 0 || w * 4 * h > largest_picture || !picture_size_fault(w, h).empty()) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurface(0, int(w), int(h), 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (s && (!s->pixels || uint64_t(s->pitch) != w * 4)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

unsigned little(const Uint8* p, int bytes) {
    unsigned v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}
}  // namespace

SDL_Surface* decode_png(const Uint8* bytes, size_t size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return nullptr;
    image.format = PNG_FORMAT_RGBA;
    // Deflate makes at most 1032 bytes of one: a PNG saying more rows than
    // its bytes can hold, at one bit a pixel and a filter byte a row, only
    // has a surface made that it can't fill.
    if (((uint64_t(image.width) + 7) / 8 + 1) * image.height > 1032 * uint64_t(size)) {
        png_image_free(&image);
        return nullptr;
    }
    SDL_Surface* s = new_picture(image.width, image.height);
    if (!s) {
        png_image_free(&image);
        return nullptr;
    }
    if (!png_image_finish_read(&image, nullptr, s->pixels, s->pitch, nullptr)) {
        png_image_free(&image);
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

SDL_Surface* decode_bmp(const Uint8* bytes, size_t size) {
    if (size < 54 || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
    const uint64_t offset = little(&bytes[10], 4);
    const int64_t w = int32_t(little(&bytes[18], 4)), stored_h = int32_t(little(&bytes[22], 4));
    const int bits = int(little(&bytes[28], 2)), compression = int(little(&bytes[30], 4));
    const int64_t h = stored_h < 0 ? -stored_h : stored_h;
    if (w <= 0 || h <= 0 || (bits != 24 && bits != 32) || (compression != 0 && !(compression == 3 && bits == 32)))
        return nullptr;
    const uint64_t row_bytes = (uint64_t(w) * uint64_t(bits / 8) + 3) / 4 * 4;
    if (offset > size || row_bytes * uint64_t(h) > size - offset) return nullptr;
    SDL_Surface* s = new_picture(uint64_t(w), uint64_t(h));
    if (!s) return nullptr;
    for (int64_t y = 0; y < h; ++y) {
        // Rows are kept bottom first unless the height is negative.
        const Uint8* in = bytes + size_t(offset + row_bytes * uint64_t(stored_h < 0 ? y : h - 1 - y));
        Uint8* out = static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int64_t x = 0; x < w; ++x, in += bits / 8, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    return s;
}
