// The web edition's pictures in the program's memory (platform/web/blit.cpp
// and color_key.cpp), in a page of their own (tests/web/pictures_test.py):
// what the blits and the colour keys keep of a picture goes with it when it
// is freed. Says each failure on a line, then "pictures: passed" or
// "pictures: failed", and ends with status 0 or 1.
#include <SDL.h>

#include <cstdio>
#include <vector>

#include "platform/web/picture_alphas.h"

namespace {
// The browser's layout: red, green, blue and alpha bytes.
constexpr Uint32 red_mask = 0x000000FF, green_mask = 0x0000FF00, blue_mask = 0x00FF0000, alpha_mask = 0xFF000000;
constexpr Uint32 magenta = 0xFFFF00FF, grey = 0xFF808080, half_clear = 0x80808080;
int failures = 0;

void expect(bool ok, const char* what) {
    if (ok) return;
    std::printf("pictures: FAILED: %s\n", what);
    ++failures;
}

SDL_Surface* picture(int w, int h, Uint32 fill) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, red_mask, green_mask, blue_mask, alpha_mask);
    if (s) SDL_FillRect(s, nullptr, fill);
    return s;
}

// A hundred pictures at once, so that none is made where another was freed:
// keyed, with a surface alpha, blitted, drawn into, in every mixture.
void freed_pictures_leave_nothing_kept() {
    SDL_Surface* screen = picture(64, 64, 0xFF000000);
    if (!screen) return expect(false, "no screen surface");
    const size_t alphas_before = alphas_kept(), keys_before = color_keys_kept();
    std::vector<SDL_Surface*> pictures;
    for (int i = 0; i < 100; ++i) {
        SDL_Surface* p = picture(8, 8, i % 4 == 3 ? half_clear : grey);
        if (!p) break;
        SDL_Rect corner{0, 0, 4, 4};
        SDL_FillRect(p, &corner, magenta);
        if (i % 2) SDL_SetColorKey(p, SDL_SRCCOLORKEY, magenta);
        if (i % 3 == 0) SDL_SetAlpha(p, SDL_SRCALPHA, 128);
        SDL_Rect to{Sint16(i % 8 * 8), Sint16(i / 8 % 8 * 8), 0, 0};
        SDL_BlitSurface(p, nullptr, screen, &to);
        if (i % 5 == 0) SDL_BlitSurface(screen, nullptr, p, nullptr);
        SDL_BlitSurface(p, nullptr, screen, &to);
        pictures.push_back(p);
    }
    expect(pictures.size() == 100, "a picture could not be made");
    expect(color_keys_kept() >= keys_before + 50, "the keys of pictures alive are not kept");
    expect(alphas_kept() > alphas_before, "the alphas of pictures alive are not kept");
    for (SDL_Surface* p : pictures) SDL_FreeSurface(p);
    expect(color_keys_kept() == keys_before, "freed pictures' colour keys are still kept");
    expect(alphas_kept() == alphas_before, "freed pictures' alphas are still kept");
    SDL_FreeSurface(screen);
}
}  // namespace

int main() {
    freed_pictures_leave_nothing_kept();
    std::printf("pictures: %s\n", failures ? "failed" : "passed");
    return failures ? 1 : 0;
}
