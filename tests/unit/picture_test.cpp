// Pictures loaded in the screen's format draw exactly what the file's own
// format draws, every way the screens draw them.
#include "game/picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/screen_test.h"

namespace {

// opaque draws the picture as loaded, keyed leaves out its white pixels, and keyed_hidden adds a
// surface alpha of 0 to the key.
enum class Drawn { opaque, keyed, keyed_hidden };

struct Case {
    const char* file;
    Drawn drawn;
};

// Every picture the screens load through load_picture, drawn as they draw it.
// clang-format off
const Case cases[] = {
    {"./data/menu.png", Drawn::opaque},          {"./data/play.bmp", Drawn::opaque},
    {"./data/play_p.bmp", Drawn::opaque},        {"./data/exit.bmp", Drawn::opaque},
    {"./data/exit_p.bmp", Drawn::opaque},        {"./data/menu_w.png", Drawn::opaque},
    {"./data/mondeb.png", Drawn::opaque},        {"./data/monde2b.png", Drawn::opaque},
    {"./data/monde3b.png", Drawn::opaque},       {"./data/selecteur.bmp", Drawn::keyed},
    {"./data/monde.png", Drawn::opaque},         {"./data/monde2.png", Drawn::opaque},
    {"./data/monde3.png", Drawn::opaque},        {"./data/ennemy/plix1.png", Drawn::keyed},
    {"./data/ennemy/plix1.png", Drawn::keyed_hidden},
};
// clang-format on

// A background with every channel varying, so that a blend or a key shows.
SDL_Surface* background(SDL_Surface* screen) {
    // The screen's own colour masks, with no alpha mask, so that blits onto this surface go
    // through the same conversion as blits to the screen.
    const SDL_PixelFormat* f = screen->format;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h, 32, f->Rmask, f->Gmask, f->Bmask, 0);
    // pitch counts bytes and may include padding, so it is divided by 4 to step in pixels. The
    // channels wrap at 256: at x = 37 red is 259 - 256 = 3.
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                SDL_MapRGB(s->format, Uint8(x * 7), Uint8(y * 5 + x), Uint8(x * y));
    // The caller frees the surface.
    return s;
}

// Sets the picture up for its way of drawing. It changes the surface itself, so the file's own and
// the converted one each need the call.
void prepare(SDL_Surface* picture, Drawn drawn) {
    if (drawn == Drawn::opaque) return;
    // White is mapped through the picture's own format, because the same colour is a different
    // pixel value in each format.
    SDL_SetColorKey(picture, SDL_SRCCOLORKEY, SDL_MapRGB(picture->format, 255, 255, 255));
    if (drawn == Drawn::keyed_hidden) SDL_SetAlpha(picture, SDL_SRCALPHA, 0);
}

// Draws the picture onto a new background each time, so nothing of an earlier blit remains, and
// returns every pixel, including those the picture should have left alone.
std::vector<Uint32> drawn_at(SDL_Surface* picture, SDL_Surface* screen, Sint16 x, Sint16 y) {
    SDL_Surface* target = background(screen);
    // Only the position counts for the target. The blit writes the clipped rectangle back into it,
    // so it must not be the caller's own.
    SDL_Rect at{x, y, 0, 0};
    SDL_UpperBlit(picture, nullptr, target, &at);
    std::vector<Uint32> pixels(static_cast<Uint32*>(target->pixels),
                               static_cast<Uint32*>(target->pixels) + target->h * target->pitch / 4);
    SDL_FreeSurface(target);
    return pixels;
}

class Picture : public test_support::ScreenTest {};

TEST_F(Picture, InTheScreensFormatItDrawsTheSamePixelsAsTheFilesOwn) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " drawn " + std::to_string(int(c.drawn)));
        // The reference: the same file with no conversion, in whatever format SDL_image gives it.
        SDL_Surface* as_filed = IMG_Load(c.file);
        SDL_Surface* converted = load_picture(c.file);
        ASSERT_NE(as_filed, nullptr);
        ASSERT_NE(converted, nullptr);
        EXPECT_EQ(converted->format->BitsPerPixel, screen->format->BitsPerPixel);
        EXPECT_EQ(converted->format->Rmask, screen->format->Rmask);
        EXPECT_EQ(converted->format->Gmask, screen->format->Gmask);
        EXPECT_EQ(converted->format->Bmask, screen->format->Bmask);
        EXPECT_EQ(converted->format->Amask, 0u) << "per-surface alpha and the key apply only without an alpha channel";
        prepare(as_filed, c.drawn);
        prepare(converted, c.drawn);
        // Inside, and cut by every edge.
        const SDL_Rect places[] = {{0, 0, 0, 0}, {37, 61, 0, 0}, {-13, -7, 0, 0}, {455, 250, 0, 0}};
        // The pixels are compared inside EXPECT_TRUE, so a failure prints the place rather than
        // two whole screens of numbers.
        for (const SDL_Rect& p : places)
            EXPECT_TRUE(drawn_at(as_filed, screen, p.x, p.y) == drawn_at(converted, screen, p.x, p.y))
                << "at (" << p.x << ", " << p.y << ")";
        SDL_FreeSurface(as_filed);
        SDL_FreeSurface(converted);
    }
}

// The screen's format has no alpha mask, so converting these pictures to it would lose their
// per-pixel transparency.
TEST_F(Picture, APictureWithItsOwnAlphaChannelKeepsItsFormat) {
    for (const char* file : {"./data/tarvonel/vaisseaux.png", "./data/PAUSE.png"}) {
        SCOPED_TRACE(file);
        SDL_Surface* as_filed = IMG_Load(file);
        SDL_Surface* loaded = load_picture(file);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->format->Amask, as_filed->format->Amask);
        EXPECT_EQ(loaded->format->Rmask, as_filed->format->Rmask);
        SDL_FreeSurface(as_filed);
        SDL_FreeSurface(loaded);
    }
}

// A file that can't be loaded gives a null pointer, not an empty surface.
TEST_F(Picture, AMissingFileIsNoPicture) { EXPECT_EQ(load_picture("./data/no such picture.png"), nullptr); }

}  // namespace
