#include <SDL_image.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// SDL_image 1.2 is not among the libraries these editions are built with, so
// the program loads its two kinds of picture itself, into the very surfaces SDL_image
// makes of them: BMP through SDL's own reader, PNG through libpng with SDL_image's
// transforms and masks.
namespace {
struct Reading {
    SDL_RWops* source;
    char error[128];
};

// libpng's reason is kept for the line that names the file
// (platform/linux/file_loads.cpp), not printed on its own without it.
void keep_error(png_structp png, png_const_charp message) {
    auto* reading = static_cast<Reading*>(png_get_error_ptr(png));
    std::snprintf(reading->error, sizeof reading->error, "%s", message);
    png_longjmp(png, 1);
}

void read_bytes(png_structp png, png_bytep into, png_size_t size) {
    auto* reading = static_cast<Reading*>(png_get_io_ptr(png));
    if (SDL_RWread(reading->source, into, 1, int(size)) != int(size)) png_error(png, "file cut short");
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
    png_uint_32 width, height;
    int depth, colour, interlace;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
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
    surface = SDL_CreateRGBSurface(SDL_SWSURFACE, int(width), int(height), depth * channels, r, g, b, a);
    if (!surface) png_error(png, "out of memory");
    if (key >= 0) {
        if (colour != PNG_COLOR_TYPE_PALETTE)
            key = int(
                SDL_MapRGB(surface->format, Uint8(key_colour->red), Uint8(key_colour->green), Uint8(key_colour->blue)));
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY, Uint32(key));
    }
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = static_cast<png_bytep>(surface->pixels) + y * surface->pitch;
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
    Reading reading{source, "Error reading the PNG file"};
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
    static const unsigned char png_magic[] = {0x89, 'P', 'N', 'G'};
    SDL_Surface* picture = nullptr;
    if (starts_with(source, "BM", 2))
        picture = SDL_LoadBMP_RW(source, 0);
    else if (starts_with(source, png_magic, 4))
        picture = load_png(source);
    else
        SDL_SetError("Unsupported image format");
    SDL_RWclose(source);
    return picture;
}
