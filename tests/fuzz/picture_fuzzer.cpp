// libFuzzer target: any bytes as a picture, through both loaders of the
// editions that read their own: the one Windows and the portable tarball share
// (platform/sdl_image/, PNG through libpng and BMP through SDL) and the web's
// (platform/web/picture_decode.cpp, PNG and BMP). A picture either loads into
// a surface whose every row lies in its pixels, or is refused; nothing is read
// or written outside what was given.
#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/file_check.h"
#include "platform/web/picture_decode.h"

namespace {
[[noreturn]] void broken(const char* loader, const char* what) {
    std::fprintf(stderr, "picture fuzzer: %s: %s\n", loader, what);
    std::abort();
}

// Every byte of every row is touched, so that the sanitizers see a surface
// smaller than it says.
void check(const char* loader, SDL_Surface* s) {
    if (!s) return;
    if (s->w <= 0 || s->h <= 0 || !s->pixels) broken(loader, "a surface with no pixels");
    if (!picture_size_fault(uint64_t(s->w), uint64_t(s->h)).empty()) broken(loader, "a picture too large decoded");
    const int row = s->w * s->format->BytesPerPixel;
    if (row > s->pitch) broken(loader, "a row longer than the pitch");
    unsigned sum = 0;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < row; ++x) sum += p[x];
    }
    volatile unsigned kept = sum;
    (void)kept;
    SDL_FreeSurface(s);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check("platform/sdl_image", IMG_Load_RW(SDL_RWFromConstMem(data, int(size)), 1));
    check("web PNG", decode_png(data, size));
    check("web BMP", decode_bmp(data, size));
    return 0;
}
