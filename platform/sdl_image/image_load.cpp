#include <SDL_image.h>
#include <png.h>

#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/file_check.h"

// SDL_image 1.2 is not among the libraries these editions are built with, so
// the program loads its two kinds of picture itself, into the very surfaces SDL_image
// makes of them: BMP through SDL's own reader, PNG through libpng with SDL_image's
// transforms and masks. Every size the file gives is checked against the
// surface made for it, in 64-bit arithmetic.
namespace {
struct Reading {
    SDL_RWops* source;
    uint64_t size;  // the bytes left in the file at its start
    char error[128];
};

// Deflate makes at most 1032 bytes of one: a PNG says more rows than its
// bytes can hold only to have a surface made that it can't fill.
constexpr uint64_t deflate_ratio = 1032;

// libpng's reason is kept for the line that names the file
// (platform/linux/file_loads.cpp), not printed on its own without it.
void keep_error(png_structp png, png_const_charp message) {
    auto* reading = static_cast<Reading*>(png_get_error_ptr(png));
    std::snprintf(reading->error, sizeof reading->error, "%s", message);
    png_longjmp(png, 1);
}

void read_bytes(png_structp png, png_bytep into, png_size_t size) {
    auto* reading = static_cast<Reading*>(png_get_io_ptr(png));
    if (size > size_t(INT_MAX) || SDL_RWread(reading->source, into, 1, int(size)) != int(size))
        png_error(png, "file cut short");
}

// Everything libpng may leave by its error jump works on the heap or through
// volatile pointers, so nothing is lost when it does.
SDL_Surface* read_png(png_structp png, png_infop info) {
    SDL_Surface* volatile surface = nullptr;
    std::vector<png_bytep>* volatile rows = new std::vector<png_bytep>;
    if (setjmp(png_jmpbuf(png))) {
        if (surface) SDL_FreeSurface(surface);
        delete rows;
        return nullptr;
    }
    png_read_info(png, info);
    // The file's own rows, before any transform; each comes with a filter byte.
    const uint64_t file_row_bytes = uint64_t(png_get_rowbytes(png, info)) + 1;
    png_uint_32 width, height;
    int depth, colour, interlace;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    // Far larger than any of the game's, a decompression bomb as likely as
    // not: refused before a row is decoded.
    // (In a buffer: no destructor may stand between here and the error's jump.)
    char fault[64];
    std::snprintf(fault, sizeof fault, "%s", picture_size_fault(width, height).c_str());
    if (fault[0]) png_error(png, fault);
    png_set_strip_16(png);
    png_set_packing(png);
    if (colour == PNG_COLOR_TYPE_GRAY) png_set_expand(png);
    // One transparent colour is a colour key; more, or any partly transparent
    // one, make an alpha channel.
    int key = -1;
    png_color_16p key_colour = nullptr;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_bytep alphas;
        int count;
        png_get_tRNS(png, info, &alphas, &count, &key_colour);
        if (colour == PNG_COLOR_TYPE_PALETTE) {
            int transparent = -1, i = 0;
            for (; i < count; ++i) {
                if (alphas[i] == 0) {
                    if (transparent >= 0) break;
                    transparent = i;
                } else if (alphas[i] != 255) {
                    break;
                }
            }
            if (i == count)
                key = transparent;
            else
                png_set_expand(png);
        } else {
            key = 0;
        }
    }
    if (colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    int channels = png_get_channels(png, info);
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (colour != PNG_COLOR_TYPE_PALETTE) {
        r = 0x000000FF;
        g = 0x0000FF00;
        b = 0x00FF0000;
        a = channels == 4 ? 0xFF000000 : 0;
    }
    const auto* reading = static_cast<const Reading*>(png_get_io_ptr(png));
    if (width > png_uint_32(INT_MAX) || height > png_uint_32(INT_MAX) ||
        file_row_bytes * height > deflate_ratio * reading->size)
        png_error(png, "picture larger than its file");
    surface = SDL_CreateRGBSurface(SDL_SWSURFACE, int(width), int(height), depth * channels, r, g, b, a);
    if (!surface) png_error(png, "out of memory");
    // SDL 1.2 keeps the pitch in 16 bits: a wider row than it holds, or a
    // surface without the pixels for every row, is refused, not overrun.
    if (!surface->pixels || uint64_t(png_get_rowbytes(png, info)) > uint64_t(surface->pitch) ||
        uint64_t(surface->pitch) * height > uint64_t(SIZE_MAX))
        png_error(png, "picture too large");
    if (key >= 0) {
        if (colour != PNG_COLOR_TYPE_PALETTE)
            key = int(
                SDL_MapRGB(surface->format, Uint8(key_colour->red), Uint8(key_colour->green), Uint8(key_colour->blue)));
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY, Uint32(key));
    }
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        (*rows)[y] = static_cast<png_bytep>(surface->pixels) + size_t(y) * size_t(surface->pitch);
    png_read_image(png, rows->data());
    png_read_end(png, info);
    if (SDL_Palette* palette = surface->format->palette) {
        if (colour == PNG_COLOR_TYPE_GRAY) {
            palette->ncolors = 256;
            for (int i = 0; i < 256; ++i) palette->colors[i] = {Uint8(i), Uint8(i), Uint8(i), 0};
        } else {
            png_colorp colours;
            int count;
            if (png_get_PLTE(png, info, &colours, &count)) {
                if (count > palette->ncolors) count = palette->ncolors;
                palette->ncolors = count;
                for (int i = 0; i < count; ++i)
                    palette->colors[i] = {colours[i].red, colours[i].green, colours[i].blue, 0};
            }
        }
    }
    delete rows;
    return surface;
}

SDL_Surface* load_png(SDL_RWops* source) {
    const int at = SDL_RWtell(source), end = SDL_RWseek(source, 0, RW_SEEK_END);
    SDL_RWseek(source, at, RW_SEEK_SET);
    Reading reading{source, at >= 0 && end > at ? uint64_t(end - at) : 0, "Error reading the PNG file"};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, keep_error, nullptr);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    png_set_read_fn(png, &reading, read_bytes);
    SDL_Surface* surface = read_png(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!surface) SDL_SetError("%s", reading.error);
    return surface;
}

unsigned little(const Uint8* p, int bytes) {
    unsigned v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// SDL's reader makes the surface a BMP's header asks for before it reads a
// row, even from a header cut short: the header's sizes are held to the
// file's first.
bool bmp_fits(SDL_RWops* source) {
    Uint8 head[34];
    const int at = SDL_RWtell(source);
    const int got = SDL_RWread(source, head, 1, int(sizeof head));
    const int end = SDL_RWseek(source, 0, RW_SEEK_END);
    SDL_RWseek(source, at, RW_SEEK_SET);
    if (at < 0 || end < at) return false;
    const uint64_t size = uint64_t(end - at), offset = little(head + 10, 4);
    int64_t w, h;
    unsigned bits, compression = 0;
    if (got >= 26 && little(head + 14, 4) == 12) {  // OS/2's header: 16-bit sizes
        w = little(head + 18, 2);
        h = int16_t(little(head + 20, 2));
        bits = little(head + 24, 2);
    } else if (got == int(sizeof head)) {
        w = int32_t(little(head + 18, 4));
        h = int32_t(little(head + 22, 4));
        bits = little(head + 28, 2);
        compression = little(head + 30, 4);
    } else {
        return false;
    }
    const uint64_t width = uint64_t(w < 0 ? -w : w), height = uint64_t(h < 0 ? -h : h);
    if (const std::string fault = picture_size_fault(width, height); !fault.empty()) {
        SDL_SetError("%s", fault.c_str());
        return false;
    }
    // SDL 1.2 reads no compressed BMP: its rows, as they are or by bit
    // fields, lie whole in the file.
    if (compression != 0 && compression != 3) return false;
    const uint64_t row = (width * bits + 31) / 32 * 4;
    return width * height * 4 <= uint64_t(INT_MAX) && offset <= size && row * height <= size - offset;
}

bool starts_with(SDL_RWops* source, const void* magic, int size) {
    unsigned char head[8];
    int at = SDL_RWtell(source);
    bool same = SDL_RWread(source, head, 1, size) == size && std::memcmp(head, magic, size) == 0;
    SDL_RWseek(source, at, RW_SEEK_SET);
    return same;
}
}  // namespace

extern "C" SDL_Surface* IMG_Load(const char* file) {
    SDL_RWops* source = SDL_RWFromFile(file, "rb");
    if (!source) return nullptr;
    return IMG_Load_RW(source, 1);
}

extern "C" SDL_Surface* IMG_Load_RW(SDL_RWops* source, int freesrc) {
    if (!source) return nullptr;
    static const unsigned char png_magic[] = {0x89, 'P', 'N', 'G'};
    SDL_Surface* picture = nullptr;
    if (starts_with(source, "BM", 2)) {
        if (bmp_fits(source))
            picture = SDL_LoadBMP_RW(source, 0);
        else if (!std::strstr(SDL_GetError(), "too large: "))
            SDL_SetError("the BMP file is smaller than the picture it says it holds");
    } else if (starts_with(source, png_magic, 4)) {
        picture = load_png(source);
    } else {
        SDL_SetError("Unsupported image format");
    }
    if (freesrc) SDL_RWclose(source);
    return picture;
}
