// Prints what IMG_Load makes of each file named: the surface's size, pixel
// layout, colour key, palette and a checksum of its pixels, one line a file.
// Built against SDL_image on Linux and against the Windows edition's loader,
// so that the two can be compared.
#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        SDL_Surface* s = IMG_Load(argv[i]);
        const char* name = std::strrchr(argv[i], '/') ? std::strrchr(argv[i], '/') + 1 : argv[i];
        if (!s) {
            std::printf("%s: none\n", name);
            continue;
        }
        const SDL_PixelFormat* f = s->format;
        uLong pixels = crc32(0, nullptr, 0);
        for (int y = 0; y < s->h; ++y)
            pixels = crc32(pixels, static_cast<const Bytef*>(s->pixels) + y * s->pitch, uInt(s->w * f->BytesPerPixel));
        uLong colours = crc32(0, nullptr, 0);
        int ncolours = f->palette ? f->palette->ncolors : 0;
        for (int c = 0; c < ncolours; ++c) {
            const SDL_Color& k = f->palette->colors[c];
            const Bytef rgb[3] = {k.r, k.g, k.b};
            colours = crc32(colours, rgb, 3);
        }
        std::printf("%s: %dx%d %d bits R%08x G%08x B%08x A%08x key %s%x alpha %s palette %d/%08lx pixels %08lx\n", name,
                    s->w, s->h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask,
                    (s->flags & SDL_SRCCOLORKEY) ? "on " : "off ", (s->flags & SDL_SRCCOLORKEY) ? f->colorkey : 0,
                    (s->flags & SDL_SRCALPHA) ? "on" : "off", ncolours, colours, pixels);
        SDL_FreeSurface(s);
    }
    return 0;
}
