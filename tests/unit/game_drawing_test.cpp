// The frame on real SDL surfaces: stacking, shot guards, gone enemies, edges.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/partie.h"
#include "game/resources.h"

namespace {

// Channels are ints, so the differences taken in near() and blended() can go below zero without
// wrapping.
struct rgb {
    int r, g, b;
};

constexpr rgb world_colour = {0, 0, 200};
constexpr rgb ship_colour = {255, 255, 0};
constexpr rgb bar_picture_colour = {100, 100, 100};
constexpr rgb red = {255, 0, 0};

// Green goes up by 20 from 0 to 140, well past the tolerance of near(), so a pixel tells which
// enemy it shows.
rgb enemy_colour(int i) { return {200, 20 * i, 100}; }

SDL_Surface* picture(int w, int h, rgb c) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0, 0, 0, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, Uint8(c.r), Uint8(c.g), Uint8(c.b)));
    return s;
}

// Works for 32-bit surfaces and points inside them. The pitch counts bytes, hence the division by
// 4: with a pitch of 1920, (300, 150) is entry 150 * 480 + 300 = 72300.
rgb pixel(SDL_Surface* s, int x, int y) {
    Uint32 v = static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x];
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return {r, g, b};
}

// Two steps of slack per channel absorb the rounding of a blend, which need not match the integer
// division in blended().
testing::AssertionResult near(rgb got, rgb want) {
    if (std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 && std::abs(got.b - want.b) <= 2)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << got.r << "," << got.g << "," << got.b << ") instead of (" << want.r
                                       << "," << want.g << "," << want.b << ")";
}

// dst + (src - dst) * a / 256
rgb blended(rgb src, rgb dst, int a) {
    // The grey bar picture over green at 150 gives 0 + 100 * 150 / 256 = 58 for red and blue and
    // 255 - 155 * 150 / 256 = 165 for green.
    return {dst.r + (src.r - dst.r) * a / 256, dst.g + (src.g - dst.g) * a / 256, dst.b + (src.b - dst.b) * a / 256};
}

class GameDrawing : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_VIDEO);
    }

    void SetUp() override {
        // A window that is already up is used again. The surface belongs to SDL, so TearDown
        // doesn't free it.
        screen = SDL_GetVideoSurface();
        if (!screen) screen = SDL_SetVideoMode(480, 272, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
        ASSERT_NE(screen, nullptr) << SDL_GetError();
        // The pictures are globals shared with the code under test, so each test starts and ends
        // without them.
        clean_output();
        menu = picture(480, 272, world_colour);
        tarvonel = picture(36, 32, ship_colour);
        for (int i = 0; i < 8; ++i) {
            plix[i] = picture(32, 32, enemy_colour(i));
            SDL_Rect column = {0, 0, 2, 32};  // white: the colour key hides it
            SDL_FillRect(plix[i], &column, SDL_MapRGB(plix[i]->format, 255, 255, 255));
        }
        // The shots and the bar are left unpainted: the red and green that the tests look for must
        // come from the code under test.
        fire[1] = SDL_CreateRGBSurface(SDL_HWSURFACE, 40, 3, 32, 0, 0, 0, 0);
        fire[2] = SDL_CreateRGBSurface(SDL_HWSURFACE, 3, 40, 32, 0, 0, 0, 0);
        vie2 = SDL_CreateRGBSurface(SDL_HWSURFACE, 450, 20, 32, 0, 0, 0, 0);
        sprite_vie1 = picture(450, 20, bar_picture_colour);
        place_pieces(p);
        // Enemies in a row along the bottom, apart from each other.
        for (int i = 0; i < 8; ++i) p.pos_enemy[i] = {Sint16(20 + 50 * i), 220, 0, 0};
    }

    void TearDown() override { clean_output(); }

    SDL_Surface* screen = nullptr;
    partie p{};
};

// The pieces overlap in steps, and each probe lies where one more of them covers the last. At y
// 110, x 105 has enemy 0 alone and x 115 has enemies 0 and 7; further on, the ship covers 7 and
// the shot covers the ship.
TEST_F(GameDrawing, PicturesStackInTheirOrder) {
    p.pos_enemy[0] = {100, 100, 0, 0};
    p.pos_enemy[7] = {110, 100, 0, 0};
    p.pos_ship = {120, 105, 0, 0};
    p.shot[1][right] = {125, 110, 0, 0};
    p.pos_enemy[3] = {400, 5, 0, 0};  // over the green bar, under its picture
    draw_frame(p, screen);
    EXPECT_TRUE(near(pixel(screen, 300, 150), world_colour));
    EXPECT_TRUE(near(pixel(screen, 200, 25), blended(bar_picture_colour, {0, 255, 0}, 150)));
    EXPECT_TRUE(near(pixel(screen, 105, 110), enemy_colour(0)));
    EXPECT_TRUE(near(pixel(screen, 115, 110), enemy_colour(7)));  // 7 over 0
    EXPECT_TRUE(near(pixel(screen, 100, 110), world_colour));     // white is keyed out
    EXPECT_TRUE(near(pixel(screen, 122, 120), ship_colour));      // ship over enemy 7
    EXPECT_TRUE(near(pixel(screen, 130, 111), red));              // shot over ship
    EXPECT_TRUE(near(pixel(screen, 410, 25), blended(bar_picture_colour, enemy_colour(3), 150)));
    EXPECT_TRUE(near(pixel(screen, 410, 8), enemy_colour(3)));  // above the bar
}

// In the rows that aren't drawn, the pixel is still one the shot would cover: a right shot at 478
// reaches 479, so a missing red there comes from the guard and not from the shot's place.
struct guard_case {
    direction d;
    int x, y;    // the shot
    int px, py;  // a pixel it covers when drawn
    bool drawn;
};

// clang-format off
constexpr guard_case guard_cases[] = {
    {right, 477, 100, 479, 101, true},
    {right, 478, 100, 479, 101, false},
    {left, 3, 100, 3, 101, true},
    {left, 3, 100, 42, 101, true},   // whole
    {left, 2, 100, 5, 101, false},
    {left, -12, 100, 5, 101, false},
    {up, 100, 3, 101, 3, true},
    {up, 100, 2, 101, 5, false},
    {down, 100, 269, 101, 271, true},
    {down, 100, 270, 101, 271, false},
};
// clang-format on

TEST_F(GameDrawing, ShotsAreDrawnOnlyWhileTheirGuardHolds) {
    for (const guard_case& c : guard_cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.d << " at " << c.x << "," << c.y);
        place_pieces(p);
        for (int i = 0; i < 8; ++i) p.pos_enemy[i] = {Sint16(20 + 50 * i), 220, 0, 0};
        // Clear of every probed pixel, so the ship can't hide a shot.
        p.pos_ship = {240, 40, 0, 0};
        p.shot[4][c.d] = {Sint16(c.x), Sint16(c.y), 0, 0};
        draw_frame(p, screen);
        EXPECT_EQ(near(pixel(screen, c.px, c.py), red), c.drawn);
        // SDL writes the clipped position back into the rectangle of a blit. The left shot at -12
        // would come back as 0, so an unchanged x shows that no blit took place.
        if (!c.drawn) {  // and no write-back either
            EXPECT_EQ(p.shot[4][c.d].x, c.x);
            EXPECT_EQ(p.shot[4][c.d].y, c.y);
        }
    }
}

TEST_F(GameDrawing, AGoneEnemyIsInvisibleWhileTheOtherSevenAreDrawn) {
    // Level with the enemy's x and 5 below its top, which is inside the hit box of a right shot.
    p.shot[2][right] = {Sint16(p.pos_enemy[3].x), Sint16(p.pos_enemy[3].y + 5), 0, 0};
    enemy_stage(p);
    ASSERT_EQ(p.gone[3], 1);
    draw_frame(p, screen);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Positions are read after the stage and the frame, so the probe follows an enemy that
        // moved; 16 in is past the white strip.
        const rgb at = pixel(screen, p.pos_enemy[i].x + 16, p.pos_enemy[i].y + 16);
        EXPECT_TRUE(near(at, i == 3 ? world_colour : enemy_colour(i)));
    }
}

// Clipping at the left or top moves the position to 0, even when the picture is wholly outside.
// Clipping at the right or bottom only shortens the drawn part, so (470, 260) stays.
struct edge_case {
    int x, y;
    int to_x, to_y;
};

// clang-format off
constexpr edge_case edge_cases[] = {
    {-5, -7, 0, 0}, {-6, 30, 0, 30}, {30, -1, 30, 0}, {-100, -100, 0, 0},  // nothing left to show
    {470, 260, 470, 260},  // past the right and bottom: kept
};
// clang-format on

TEST_F(GameDrawing, TheBlitHoldsShipAndEnemiesAtTheLeftAndTop) {
    for (const edge_case& c : edge_cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        p.pos_ship = {Sint16(c.x), Sint16(c.y), 0, 0};
        p.pos_enemy[5] = {Sint16(c.x), Sint16(c.y), 0, 0};
        p.gone[5] = 1;  // gone, and still held
        draw_frame(p, screen);
        EXPECT_EQ(p.pos_ship.x, c.to_x);
        EXPECT_EQ(p.pos_ship.y, c.to_y);
        EXPECT_EQ(p.pos_enemy[5].x, c.to_x);
        EXPECT_EQ(p.pos_enemy[5].y, c.to_y);
    }
}

// The frame between the move and the button matters: it brings the ship from -6 back to 0, and the
// shot then starts at 0 + 45. Without it the start would be counted from -6.
TEST_F(GameDrawing, PushingLeftAtTheEdgeFiresFromZeroInTheNextPass) {
    p.pos_ship = {0, 100, 0, 0};
    move_ship(p, 0, 128);
    EXPECT_EQ(p.pos_ship.x, -6);  // what the enemy stage of this pass sees
    draw_frame(p, screen);
    EXPECT_EQ(p.pos_ship.x, 0);
    p.pad.Buttons = PSP_CTRL_CIRCLE;
    act_on_buttons(p, screen);
    EXPECT_EQ(p.shot[1][right].x, 45);
}

// A frame follows each move because the top is held by the blit, not by move_ship(). At 240 the 32
// rows of the ship picture end at 272, the bottom of the screen.
TEST_F(GameDrawing, AfterTouchingTheTopTheShipStopsAt240) {
    for (int pass = 0; pass < 40; ++pass) {
        move_ship(p, 128, 0);
        draw_frame(p, screen);
    }
    EXPECT_EQ(p.pos_ship.y, 0);
    for (int pass = 0; pass < 60; ++pass) {
        move_ship(p, 128, 255);
        draw_frame(p, screen);
    }
    EXPECT_EQ(p.pos_ship.y, 240);
}

// A hit must count even when there is no enemy picture to hide.
TEST_F(GameDrawing, WithoutAnyPictureTheFrameIsBlackAndNothingBreaks) {
    clean_output();
    p.pos_ship = {-6, -6, 0, 0};
    p.shot[1][right] = {Sint16(p.pos_enemy[1].x), Sint16(p.pos_enemy[1].y + 5), 0, 0};
    enemy_stage(p);
    EXPECT_EQ(p.gone[1], 1);
    draw_frame(p, screen);
    // A grid of 16 by 37 points stands in for the whole screen.
    for (int y = 0; y < 272; y += 17)
        for (int x = 0; x < 480; x += 13) ASSERT_TRUE(near(pixel(screen, x, y), {0, 0, 0})) << x << "," << y;
    EXPECT_EQ(p.pos_ship.x, -6);  // nothing drawn, nothing written back
}

}  // namespace
