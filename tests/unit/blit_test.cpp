// The console layer's own blits and fills leave exactly the pixels, the
// written-back rectangle and the result SDL's would, for every way the
// screens blit and fill in the screen's layout.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/picture.h"
#include "tests/support/screen_test.h"
#include "platform/wraps/wraps.h"

namespace {

// Every word different, the bits outside red, green and blue too, so that a
// pixel drawn, kept or masked otherwise than SDL does shows.
SDL_Surface* noisy(const SDL_PixelFormat* f, int w, int h, Uint32 seed, int bits = 32) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bits, f->Rmask, f->Gmask, f->Bmask, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < s->pitch; ++x) {
            seed = seed * 1664525u + 1013904223u;
            static_cast<Uint8*>(s->pixels)[y * s->pitch + x] = Uint8(seed >> 24);
        }
    return s;
}

std::vector<Uint32> words(const SDL_Surface* s) {
    const Uint32* p = static_cast<const Uint32*>(s->pixels);
    return std::vector<Uint32>(p, p + s->h * s->pitch / 4);
}

struct Drawn {
    int result;
    SDL_Rect at;
    std::vector<Uint32> pixels;
    bool operator==(const Drawn& o) const {
        return result == o.result && at.x == o.at.x && at.y == o.at.y && at.w == o.at.w && at.h == o.at.h &&
               pixels == o.pixels;
    }
};

using Blit = int (*)(SDL_Surface*, SDL_Rect*, SDL_Surface*, SDL_Rect*);

Drawn drawn_by(Blit blit, SDL_Surface* picture, const SDL_Rect* part, SDL_Rect at, bool no_place, SDL_Surface* screen) {
    SDL_Surface* target = noisy(screen->format, screen->w, screen->h, 7);
    SDL_Rect from = part ? *part : SDL_Rect{};
    Drawn d{blit(picture, part ? &from : nullptr, target, no_place ? nullptr : &at), at, {}};
    d.pixels = words(target);
    SDL_FreeSurface(target);
    return d;
}

class Blits : public test_support::ScreenTest {};

TEST_F(Blits, DrawTheSameAsSDLOpaqueKeyedAndHiddenAtEveryEdge) {
    enum class Kind { opaque, keyed, keyed_low, hidden };
    struct Source {
        const char* name;
        Kind kind;
    };
    const Source sources[] = {
        {"noise", Kind::opaque},           {"noise", Kind::keyed},  {"noise", Kind::keyed_low},
        {"./data/menu.png", Kind::opaque}, {"./data/selecteur.bmp", Kind::keyed},
        {"./data/ennemy/plix1.png", Kind::keyed}, {"./data/ennemy/plix1.png", Kind::hidden},
        {"./data/monde.png", Kind::opaque},
    };
    struct Place {
        SDL_Rect at;
        bool whole_part;  // else a part of the picture, its corner off the picture
        bool no_place;
    };
    const Place places[] = {
        {{0, 0, 0, 0}, true, false},     {{37, 61, 0, 0}, true, false},  {{-13, -7, 0, 0}, true, false},
        {{455, 250, 0, 0}, true, false}, {{500, 300, 0, 0}, true, false}, {{-600, 5, 0, 0}, true, false},
        {{20, 30, 0, 0}, false, false},  {{0, 0, 0, 0}, true, true},      {{470, -3, 0, 0}, false, false},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(std::string(s.name) + " " + std::to_string(int(s.kind)));
        SDL_Surface* picture = std::string(s.name) == "noise" ? noisy(screen->format, 61, 43, 99) : load_picture(s.name);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->format->BytesPerPixel, 4) << "loaded in the screen's layout";
        if (s.kind != Kind::opaque) {
            // The noise is keyed by one of its own pixels, and by that pixel
            // less its top bits, which then keys nothing.
            Uint32* pixels = static_cast<Uint32*>(picture->pixels);
            const Uint32 noise_pixel = pixels[5];
            if (std::string(s.name) == "noise")
                for (int i = 0; i < picture->h * picture->pitch / 4; i += 7) pixels[i] = noise_pixel;
            Uint32 key = std::string(s.name) != "noise" ? SDL_MapRGB(picture->format, 255, 255, 255)
                         : s.kind == Kind::keyed        ? noise_pixel
                                                        : noise_pixel & 0xFFFFFF;
            SDL_SetColorKey(picture, SDL_SRCCOLORKEY, key);
        }
        if (s.kind == Kind::hidden) SDL_SetAlpha(picture, SDL_SRCALPHA, 0);
        for (const Place& p : places) {
            SCOPED_TRACE("at (" + std::to_string(p.at.x) + ", " + std::to_string(p.at.y) + ")");
            const SDL_Rect part{-5, 3, Uint16(picture->w / 2 + 9), Uint16(picture->h)};
            const SDL_Rect* from = p.whole_part ? nullptr : &part;
            Drawn ours = drawn_by(SDL_UpperBlit, picture, from, p.at, p.no_place, screen);
            Drawn sdls = drawn_by(__real_SDL_UpperBlit, picture, from, p.at, p.no_place, screen);
            EXPECT_EQ(ours.result, sdls.result);
            EXPECT_EQ(ours.at.x, sdls.at.x);
            EXPECT_EQ(ours.at.y, sdls.at.y);
            EXPECT_EQ(ours.at.w, sdls.at.w);
            EXPECT_EQ(ours.at.h, sdls.at.h);
            EXPECT_TRUE(ours.pixels == sdls.pixels) << "pixels unlike SDL's";
        }
        SDL_FreeSurface(picture);
    }
}

// The life bar, and 24-bit noise in either byte order, blended by a surface
// alpha: every pair of channel values the noise meets rounds as SDL's does.
TEST_F(Blits, BlendTheSameAsSDLA24BitPictureBlendedByItsSurfaceAlpha) {
    const Uint32 masks[][3] = {{0xFF0000, 0xFF00, 0xFF}, {0xFF, 0xFF00, 0xFF0000}};
    for (const auto& m : masks)
        for (int alpha : {1, 77, 150, 254}) {
            SCOPED_TRACE("noise, red mask " + std::to_string(m[0]) + ", alpha " + std::to_string(alpha));
            SDL_PixelFormat f{};
            f.Rmask = m[0], f.Gmask = m[1], f.Bmask = m[2];
            SDL_Surface* picture = noisy(&f, 300, 200, 41u + Uint32(alpha), 24);
            ASSERT_EQ(picture->format->BytesPerPixel, 3);
            SDL_SetAlpha(picture, SDL_SRCALPHA, Uint8(alpha));
            for (SDL_Rect at : {SDL_Rect{0, 0, 0, 0}, SDL_Rect{250, -40, 0, 0}}) {
                Drawn ours = drawn_by(SDL_UpperBlit, picture, nullptr, at, false, screen);
                Drawn sdls = drawn_by(__real_SDL_UpperBlit, picture, nullptr, at, false, screen);
                EXPECT_TRUE(ours == sdls) << "unlike SDL's at (" << at.x << ", " << at.y << ")";
            }
            SDL_FreeSurface(picture);
        }
    SDL_Surface* bar = IMG_Load("./data/vie1.bmp");
    ASSERT_NE(bar, nullptr);
    SDL_SetAlpha(bar, SDL_SRCALPHA, 150);
    EXPECT_TRUE(drawn_by(SDL_UpperBlit, bar, nullptr, {15, 240, 0, 0}, false, screen) ==
                drawn_by(__real_SDL_UpperBlit, bar, nullptr, {15, 240, 0, 0}, false, screen));
    SDL_FreeSurface(bar);
}

TEST_F(Blits, AFillOfAWholeSurfaceStoresWhatSDLStoresWithinItsClipRectangle) {
    const SDL_Rect clips[] = {{0, 0, 480, 272}, {10, 20, 100, 50}};
    for (const SDL_Rect& clip : clips) {
        SDL_Surface* ours = noisy(screen->format, 480, 272, 3);
        SDL_Surface* sdls = noisy(screen->format, 480, 272, 3);
        SDL_Rect c = clip;
        SDL_SetClipRect(ours, &c);
        SDL_SetClipRect(sdls, &c);
        const Uint32 colour = SDL_MapRGB(ours->format, 255, 0, 0) | 0xA5000000u;
        EXPECT_EQ(SDL_FillRect(ours, nullptr, colour), __real_SDL_FillRect(sdls, nullptr, colour));
        EXPECT_TRUE(words(ours) == words(sdls)) << "clip " << clip.x << "," << clip.y;
        SDL_FreeSurface(ours);
        SDL_FreeSurface(sdls);
    }
}

}  // namespace
