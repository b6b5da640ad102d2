// The browser's SDL has the browser decode pictures into canvases, whose
// pixels are kept premultiplied by their alpha (a pixel neither clear nor
// opaque comes back a shade off) and can only be reached by reading the
// canvas back. The game's pictures are decoded here instead, once, into
// surfaces in memory: red, green, blue and alpha bytes in that order, as the
// canvas's. PNG through libpng; BMP (uncompressed, 24 or 32 bits) here.
#include <SDL.h>
#include <SDL_image.h>
#include <png.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/web/page_turn.h"
#include "platform/wraps/wraps.h"

namespace {
SDL_Surface* new_picture(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (s && (!s->pixels || s->pitch != w * 4)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool ends_with(const char* file, const char* ending) {
    size_t n = std::strlen(file), m = std::strlen(ending);
    return n >= m && strcasecmp(file + n - m, ending) == 0;
}

SDL_Surface* load_png(const char* file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file)) return nullptr;
    image.format = PNG_FORMAT_RGBA;
    SDL_Surface* s = new_picture(int(image.width), int(image.height));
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

unsigned little(const Uint8* p, int bytes) {
    unsigned v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

SDL_Surface* load_bmp(const char* file) {
    std::FILE* f = std::fopen(file, "rb");
    if (!f) return nullptr;
    std::vector<Uint8> bytes;
    Uint8 chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
    const unsigned offset = little(&bytes[10], 4);
    const int w = int(little(&bytes[18], 4)), stored_h = int(little(&bytes[22], 4));
    const int bits = int(little(&bytes[28], 2)), compression = int(little(&bytes[30], 4));
    const int h = stored_h < 0 ? -stored_h : stored_h;
    if (w <= 0 || h <= 0 || (bits != 24 && bits != 32) || (compression != 0 && !(compression == 3 && bits == 32)))
        return nullptr;
    const size_t row_bytes = (size_t(w) * size_t(bits / 8) + 3) / 4 * 4;
    if (offset + row_bytes * size_t(h) > bytes.size()) return nullptr;
    SDL_Surface* s = new_picture(w, h);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        // Rows are kept bottom first unless the height is negative.
        const Uint8* in = &bytes[offset + row_bytes * size_t(stored_h < 0 ? y : h - 1 - y)];
        Uint8* out = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x, in += bits / 8, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    return s;
}
}  // namespace

SDL_Surface* __wrap_IMG_Load(const char* file) {
    if (!file) return nullptr;
    SDL_Surface* picture = ends_with(file, ".png")   ? load_png(file)
                           : ends_with(file, ".bmp") ? load_bmp(file)
                                                     : nullptr;
    if (!picture) SDL_SetError("can't load the picture %s", file);
    // A screen loads its pictures in a row: one decode a task.
    give_the_page_a_turn();
    return picture;
}
