// The console layer's own blits and fills leave exactly the pixels, the
// written-back rectangle and the result SDL 1.2's would, for every way the
// screens blit and fill in the screen's layout.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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
    // clang-format off
    const Source sources[] = {
        {"noise", Kind::opaque},           {"noise", Kind::keyed},  {"noise", Kind::keyed_low},
        {"./data/menu.png", Kind::opaque}, {"./data/selecteur.bmp", Kind::keyed},
        {"./data/ennemy/plix1.png", Kind::keyed}, {"./data/ennemy/plix1.png", Kind::hidden},
        {"./data/monde.png", Kind::opaque},
    };
    // clang-format on
    struct Place {
        SDL_Rect at;
        bool whole_part;  // else a part of the picture, its corner off the picture
        bool no_place;
    };
    // clang-format off
    const Place places[] = {
        {{0, 0, 0, 0}, true, false},     {{37, 61, 0, 0}, true, false},  {{-13, -7, 0, 0}, true, false},
        {{455, 250, 0, 0}, true, false}, {{500, 300, 0, 0}, true, false}, {{-600, 5, 0, 0}, true, false},
        {{20, 30, 0, 0}, false, false},  {{0, 0, 0, 0}, true, true},      {{470, -3, 0, 0}, false, false},
    };
    // clang-format on
    for (const Source& s : sources) {
        SCOPED_TRACE(std::string(s.name) + " " + std::to_string(int(s.kind)));
        SDL_Surface* picture =
            std::string(s.name) == "noise" ? noisy(screen->format, 61, 43, 99) : load_picture(s.name);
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
            EXPECT_EQ(ours.at.w, sdls.at.w);
            EXPECT_EQ(ours.at.h, sdls.at.h);
            if (sdls.at.w > 0 && sdls.at.h > 0) {
                EXPECT_EQ(ours.at.x, sdls.at.x);
                EXPECT_EQ(ours.at.y, sdls.at.y);
            } else {
                // Nothing drawn: where the empty place lies differs between
                // sdl12-compat's versions. The screens keep it as a thing's
                // place, so it is SDL 1.2's, moved to the screen's left and
                // top edges from beyond them.
                EXPECT_EQ(ours.at.x, std::max<int>(p.at.x, 0));
                EXPECT_EQ(ours.at.y, std::max<int>(p.at.y, 0));
            }
            EXPECT_TRUE(ours.pixels == sdls.pixels) << "pixels unlike SDL's";
        }
        SDL_FreeSurface(picture);
    }
}

// SDL 1.2's blend of one channel by a surface alpha, which the game was made
// on. The SDL under the tests (SDL2) divides by 255 instead, so the blend is
// held to the formula here, and to SDL's own blit for where it draws.
int sdl12_blend(int source, int screen, int alpha) { return screen + (((source - screen) * alpha + 255) >> 8); }

// The screen as the blit should leave it: SDL's blit says which rectangle is
// drawn (and what it returns), the formula what each pixel becomes.
Drawn blended_as_sdl12(SDL_Surface* picture, SDL_Rect at, SDL_Surface* screen) {
    Drawn d = drawn_by(__real_SDL_UpperBlit, picture, nullptr, at, false, screen);
    SDL_Surface* target = noisy(screen->format, screen->w, screen->h, 7);
    const SDL_PixelFormat &sf = *picture->format, &df = *screen->format;
    const int shifts[3][2] = {{sf.Rshift, df.Rshift}, {sf.Gshift, df.Gshift}, {sf.Bshift, df.Bshift}};
    for (int y = 0; y < d.at.h; ++y)
        for (int x = 0; x < d.at.w; ++x) {
            const Uint8* in = static_cast<const Uint8*>(picture->pixels) + (d.at.y - at.y + y) * picture->pitch +
                              (d.at.x - at.x + x) * 3;
            Uint32 source = Uint32(in[0]) | Uint32(in[1]) << 8 | Uint32(in[2]) << 16;
            Uint32& out = static_cast<Uint32*>(target->pixels)[(d.at.y + y) * target->pitch / 4 + d.at.x + x];
            Uint32 mixed = 0;
            for (const auto& s : shifts)
                mixed |=
                    Uint32(sdl12_blend(int(source >> s[0] & 0xFF), int(out >> s[1] & 0xFF), picture->format->alpha))
                    << s[1];
            out = mixed;
        }
    d.pixels = words(target);
    SDL_FreeSurface(target);
    return d;
}

// A channel of one pixel blended, each way round, where SDL 1.2's rounding
// and SDL2's differ and where they meet.
TEST_F(Blits, BlendAChannelAsSDL12Does) {
    struct Case {
        int source, screen, alpha, drawn;
    };
    // clang-format off
    const Case cases[] = {
        {200, 0, 150, 118},  // SDL2: 117
        {0, 255, 1, 255},    // SDL2: 254
        {1, 0, 1, 1},        // SDL2: 0
        {0, 200, 150, 83},   {255, 0, 254, 254}, {100, 100, 77, 100}, {17, 240, 200, 66},
    };
    // clang-format on
    for (const Case& c : cases)
        for (int channel = 0; channel < 3; ++channel) {
            SCOPED_TRACE("source " + std::to_string(c.source) + ", screen " + std::to_string(c.screen) + ", alpha " +
                         std::to_string(c.alpha) + ", channel " + std::to_string(channel));
            EXPECT_EQ(sdl12_blend(c.source, c.screen, c.alpha), c.drawn);
            Uint8 in[3] = {}, on[3] = {};
            in[channel] = Uint8(c.source);
            on[channel] = Uint8(c.screen);
            SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 24, 0xFF, 0xFF00, 0xFF0000, 0);
            SDL_Surface* target = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, screen->format->Rmask,
                                                       screen->format->Gmask, screen->format->Bmask, 0);
            std::memcpy(picture->pixels, in, 3);
            *static_cast<Uint32*>(target->pixels) = SDL_MapRGB(target->format, on[0], on[1], on[2]);
            SDL_SetAlpha(picture, SDL_SRCALPHA, Uint8(c.alpha));
            SDL_Rect at{0, 0, 0, 0};
            ASSERT_EQ(SDL_UpperBlit(picture, nullptr, target, &at), 0);
            Uint8 out[3];
            SDL_GetRGB(*static_cast<Uint32*>(target->pixels), target->format, &out[0], &out[1], &out[2]);
            EXPECT_EQ(out[channel], c.drawn);
            EXPECT_EQ(out[(channel + 1) % 3], 0);
            EXPECT_EQ(out[(channel + 2) % 3], 0);
            SDL_FreeSurface(picture);
            SDL_FreeSurface(target);
        }
}

// The life bar, and 24-bit noise in either byte order, blended by a surface
// alpha: every pair of channel values the noise meets rounds as SDL 1.2's do,
// in the rectangle SDL draws.
TEST_F(Blits, BlendA24BitPictureByItsSurfaceAlphaAsSDL12Does) {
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
                EXPECT_TRUE(ours == blended_as_sdl12(picture, at, screen))
                    << "unlike SDL 1.2's at (" << at.x << ", " << at.y << ")";
            }
            SDL_FreeSurface(picture);
        }
    SDL_Surface* bar = IMG_Load("./data/vie1.bmp");
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->format->BytesPerPixel, 3);
    SDL_SetAlpha(bar, SDL_SRCALPHA, 150);
    EXPECT_TRUE(drawn_by(SDL_UpperBlit, bar, nullptr, {15, 240, 0, 0}, false, screen) ==
                blended_as_sdl12(bar, {15, 240, 0, 0}, screen));
    SDL_FreeSurface(bar);
}

// The ship and the pause picture blend by an alpha channel of their own, and
// SDL draws them onto the screen. The console's screen had the pictures'
// layout (red in the low byte), on which SDL 1.2 blends two channels a word
// at a time, (screen + (source - screen) * alpha >> 8) & 0xFF00FF and the
// same for green: channel by channel, screen + ((source - screen) * alpha
// >> 8), the shift rounding down; opaque pixels are copied, clear ones left.
// Each edition's screen must show that. Its fourth byte is never shown.
TEST_F(Blits, PicturesWithAnAlphaChannelOfTheirOwnBlendAsSDL12DidOnTheConsolesScreen) {
    int partly_clear = 0;  // the ship's pixels are clear or opaque; the pause picture's try the rounding
    for (const char* name : {"./data/tarvonel/vaisseaux.png", "./data/PAUSE.png"}) {
        SCOPED_TRACE(name);
        SDL_Surface* picture = load_picture(name);
        ASSERT_NE(picture, nullptr);
        const SDL_PixelFormat &sf = *picture->format, &df = *screen->format;
        ASSERT_EQ(sf.Amask, 0xFF000000u);
        ASSERT_TRUE(sf.Rmask == 0xFF && sf.Gmask == 0xFF00 && sf.Bmask == 0xFF0000) << "the console's layout";
        SDL_Surface* before = noisy(screen->format, picture->w, picture->h, 5);
        SDL_Surface* after = noisy(screen->format, picture->w, picture->h, 5);
        SDL_Rect at{0, 0, 0, 0};
        ASSERT_EQ(SDL_UpperBlit(picture, nullptr, after, &at), 0);
        const int in_at[3] = {sf.Rshift, sf.Gshift, sf.Bshift}, out_at[3] = {df.Rshift, df.Gshift, df.Bshift};
        int wrong = 0;
        for (int y = 0; y < picture->h; ++y)
            for (int x = 0; x < picture->w; ++x) {
                const Uint32 s = static_cast<Uint32*>(picture->pixels)[y * picture->pitch / 4 + x];
                const Uint32 d = static_cast<Uint32*>(before->pixels)[y * before->pitch / 4 + x];
                const Uint32 drawn = static_cast<Uint32*>(after->pixels)[y * after->pitch / 4 + x];
                const int a = int(s >> 24);
                partly_clear += a != 0 && a != 255;
                for (int c = 0; c < 3; ++c) {
                    const int sc = int(s >> in_at[c] & 0xFF), dc = int(d >> out_at[c] & 0xFF);
                    const int expected = a == 255 ? sc : dc + (((sc - dc) * a) >> 8);
                    wrong += int(drawn >> out_at[c] & 0xFF) != expected;
                }
            }
        EXPECT_EQ(wrong, 0) << "channels unlike SDL 1.2's";
        SDL_FreeSurface(before);
        SDL_FreeSurface(after);
        SDL_FreeSurface(picture);
    }
    EXPECT_GT(partly_clear, 0) << "no pixel tries the rounding";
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
