// The enemy stage: hits, parking, dodging and chasing.
#include <SDL.h>
#include <gtest/gtest.h>

#include "game/partie.h"
#include "game/resources.h"

namespace {

constexpr Sint16 far_away = -3000;  // out of every box, window and chase

// Enemy 0 at (ex, ey), the others gone; the ship and every shot far away.
partie one_enemy(int ex, int ey) {
    partie p{};
    // Comes first, so that the settings below have the last word over the starting places.
    place_pieces(p);
    for (uint8_t& g : p.gone) g = 1;
    p.gone[0] = 0;
    p.pos_enemy[0] = {Sint16(ex), Sint16(ey), 0, 0};
    p.pos_ship = {far_away, far_away, 0, 0};
    return p;
}

void put_shot(partie& p, int slot, direction d, int x, int y) { p.shot[slot][d] = {Sint16(x), Sint16(y), 0, 0}; }

// Offsets run between the top left corners. Both ends of each range are inside: right takes dx -10
// to 25 and dy 0 to 32, left the same dx with dy -10 to 32, up dx 0 to 32 and dy -40 to 30, down
// dx 0 to 32 and dy -10 to 20. Each row moves one offset to a bound or one past it and keeps the
// other well inside.
struct hit_case {
    direction d;
    int dx, dy;  // shot - enemy
    bool hit;
};

constexpr hit_case hit_cases[] = {
    {right, -10, 10, true}, {right, -11, 10, false}, {right, 25, 10, true}, {right, 26, 10, false},
    {right, 0, 0, true},    {right, 0, -1, false},   {right, 0, 32, true},  {right, 0, 33, false},
    {left, -10, 10, true},  {left, -11, 10, false},  {left, 25, 10, true},  {left, 26, 10, false},
    {left, 0, -10, true},   {left, 0, -11, false},   {left, 0, 32, true},   {left, 0, 33, false},
    {up, 0, 0, true},       {up, -1, 0, false},      {up, 32, 0, true},     {up, 33, 0, false},
    {up, 10, -40, true},    {up, 10, -41, false},    {up, 10, 30, true},    {up, 10, 31, false},
    {down, 0, 0, true},     {down, -1, 0, false},    {down, 32, 0, true},   {down, 33, 0, false},
    {down, 10, -10, true},  {down, 10, -11, false},  {down, 10, 20, true},  {down, 10, 21, false},
};

TEST(GameEnemies, EachHitBoxHoldsItsBoundsAndNothingPast) {
    for (const hit_case& c : hit_cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.d << " dx " << c.dx << " dy " << c.dy);
        // A new state for each case, since a hit leaves the enemy gone and the shots moved. A shot
        // that misses may still make the enemy dodge, so only the gone flag is compared.
        partie p = one_enemy(200, 100);
        put_shot(p, 4, c.d, 200 + c.dx, 100 + c.dy);
        enemy_stage(p);
        EXPECT_EQ(p.gone[0], c.hit ? 1 : 0);
    }
}

// The picture is hidden by an alpha of 0 with SDL_SRCALPHA set, so blitting it shows nothing. The
// surface itself stays, and so does the position.
TEST(GameEnemies, AHitHidesTheEnemyPictureAndLeavesItWhereItIs) {
    partie p = one_enemy(200, 100);
    plix[0] = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 32, 0, 0, 0, 0);
    put_shot(p, 3, right, 205, 110);
    enemy_stage(p);
    EXPECT_EQ(p.gone[0], 1);
    EXPECT_TRUE(plix[0]->flags & SDL_SRCALPHA);
    EXPECT_EQ(plix[0]->format->alpha, 0);
    EXPECT_EQ(p.pos_enemy[0].x, 200);
    EXPECT_EQ(p.pos_enemy[0].y, 100);
    // The picture is a global, and the tests that follow expect none.
    clean_output();
}

// Parked shots fail the guards of draw_frame(): 480 and 272 lie just past the right and bottom
// edges, and 1 is below the smallest x or y at which left and up shots are drawn.
struct parking_case {
    direction d;
    int dx, dy;  // the hitting shot, from the enemy
    bool on_x;   // which coordinate is parked
    int parked;
};

constexpr parking_case parking_cases[] = {
    {right, 0, 10, true, 480},
    {left, 0, 10, true, 1},
    {up, 10, 0, false, 1},
    {down, 10, 0, false, 272},
};

TEST(GameEnemies, AHitParksEveryShotOfItsDirectionAndNoOther) {
    for (const parking_case& c : parking_cases) {
        SCOPED_TRACE(c.d);
        partie p = one_enemy(200, 100);
        // Each shot gets its own place, x from the slot and y from the direction, so one that
        // moved or was swapped with another shows up.
        for (int k = 0; k < 8; ++k)
            for (int d = left; d <= down; ++d) put_shot(p, k, direction(d), -500 - k, -600 - d);
        put_shot(p, 5, c.d, 200 + c.dx, 100 + c.dy);
        // A copy from before the stage, to tell a shot that was left alone from one that was
        // parked.
        const partie before = p;
        enemy_stage(p);
        ASSERT_EQ(p.gone[0], 1);
        for (int k = 0; k < 8; ++k)
            for (int d = left; d <= down; ++d) {
                const SDL_Rect& s = p.shot[k][d];
                const SDL_Rect& was = before.shot[k][d];
                if (d != c.d) {
                    EXPECT_EQ(s.x, was.x);
                    EXPECT_EQ(s.y, was.y);
                } else if (c.on_x) {
                    EXPECT_EQ(s.x, c.parked);
                    EXPECT_EQ(s.y, was.y);  // the other coordinate stays
                } else {
                    EXPECT_EQ(s.x, was.x);
                    EXPECT_EQ(s.y, c.parked);
                }
            }
    }
}

// Enemies are tested in index order against the shots as they are at that moment. Enemy 0 sends
// the shot to (480, 110), which is 23 right of enemy 1 and 15 below its top, so the same pass
// takes enemy 1 too.
TEST(GameEnemies, AParkedShotHitsAnEnemyTestedLaterAtTheEdge) {
    partie p = one_enemy(200, 100);
    p.gone[1] = 0;
    p.pos_enemy[1] = {457, 95, 0, 0};  // 480 lies in its right box
    put_shot(p, 2, right, 200, 110);
    enemy_stage(p);
    EXPECT_EQ(p.gone[0], 1);
    EXPECT_EQ(p.gone[1], 1);
    EXPECT_EQ(p.shot[2][right].x, 480);
}

// The same places with the indexes swapped: enemy 0 is tested while the shot is still at x 200,
// 257 to its left, and the parking comes too late for it in this pass.
TEST(GameEnemies, AnEnemyTestedBeforeTheHitIsNotReachedByTheParkedShot) {
    partie p = one_enemy(457, 95);
    p.gone[1] = 0;
    p.pos_enemy[1] = {200, 100, 0, 0};
    put_shot(p, 2, right, 200, 110);
    enemy_stage(p);
    EXPECT_EQ(p.gone[1], 1);
    EXPECT_EQ(p.gone[0], 0);
}

TEST(GameEnemies, AnEnemyIsHitOnceAndLaterDirectionsLeaveTheirShots) {
    partie p = one_enemy(200, 100);
    put_shot(p, 1, right, 200, 110);
    put_shot(p, 2, right, 205, 110);  // would hit too: not tested
    // 10 right of the enemy and level with its top, this lies inside the up box and would have hit
    // if it had been tested.
    put_shot(p, 3, up, 210, 100);
    enemy_stage(p);
    EXPECT_EQ(p.gone[0], 1);
    EXPECT_EQ(p.shot[2][right].x, 480);
    EXPECT_EQ(p.shot[3][up].y, 100);  // not parked: up was never tested
}

// Each row takes away the direction that won the row before, so the next in line must win. The
// shots are all inside their own boxes, and only the winner's direction is parked.
struct order_case {
    bool right_in, left_in, up_in, down_in;
    direction parked;
};

constexpr order_case order_cases[] = {
    {true, true, true, true, right},
    {false, true, true, true, left},
    {false, false, true, true, up},
    {false, false, false, true, down},
};

TEST(GameEnemies, DirectionsAreTestedRightLeftUpDown) {
    for (const order_case& c : order_cases) {
        SCOPED_TRACE(c.parked);
        partie p = one_enemy(200, 100);
        if (c.right_in) put_shot(p, 2, right, 205, 110);
        if (c.left_in) put_shot(p, 2, left, 205, 110);
        if (c.up_in) put_shot(p, 2, up, 210, 110);
        if (c.down_in) put_shot(p, 2, down, 210, 110);
        const partie before = p;
        enemy_stage(p);
        ASSERT_EQ(p.gone[0], 1);
        for (int d = left; d <= down; ++d) {
            // A hit can change x or y depending on the direction, so either one counts as moved.
            const bool moved = p.shot[2][d].x != before.shot[2][d].x || p.shot[2][d].y != before.shot[2][d].y;
            EXPECT_EQ(moved, d == c.parked) << "direction " << d;
        }
    }
}

// An up shot hits down to 40 above the enemy, so one parked at y 1 reaches an enemy at y 41. Each
// step lifts it by 15: from -14 it reaches 26, from -29 it reaches 11, and from -44 it no longer
// reaches even an enemy at y 0.
struct edge_reach_case {
    int steps;  // shot steps after the parking at y 1
    int enemy_y;
    bool hit;
};

constexpr edge_reach_case edge_reach_cases[] = {
    {0, 41, true}, {0, 42, false}, {1, 26, true}, {1, 27, false}, {2, 11, true}, {2, 12, false}, {3, 0, false},
};

TEST(GameEnemies, UpShotsParkedAtTheTopStayInReachForTwoSteps) {
    for (const edge_reach_case& c : edge_reach_cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps, enemy y " << c.enemy_y);
        partie p = one_enemy(100, 150);
        put_shot(p, 6, up, 110, 160);
        enemy_stage(p);
        ASSERT_EQ(p.gone[0], 1);
        // The second argument grows from call to call, and each call moves the shots one step.
        for (int s = 0; s < c.steps; ++s) shot_step(p, uint32_t(100 * (s + 1)));
        // Brought back only after the parking, so that enemy 1 meets the parked shots and not the
        // one that hit enemy 0.
        p.gone[1] = 0;
        p.pos_enemy[1] = {Sint16(100), Sint16(c.enemy_y), 0, 0};
        enemy_stage(p);
        EXPECT_EQ(p.gone[1], c.hit ? 1 : 0);
    }
}

// The first hit parks left shots only, so the down shot is still in place when enemy 1 is tested.
TEST(GameEnemies, ShotsOfTwoDirectionsHitTwoEnemiesInOnePass) {
    partie p = one_enemy(100, 100);
    p.gone[1] = 0;
    p.pos_enemy[1] = {300, 50, 0, 0};
    put_shot(p, 1, left, 100, 100);
    put_shot(p, 1, down, 310, 50);
    enemy_stage(p);
    EXPECT_EQ(p.gone[0], 1);
    EXPECT_EQ(p.gone[1], 1);
}

// A left shot sends the enemy up 15, or down 50 when its y is below 10; a right shot sends it down
// 15, or up 50 from y 235 on. Both 50 jumps need an x below 445. An up shot sends it left 10 if
// its x is at least 10, and a down shot right 10 if its x is below 445. The -5 in one row is what
// the stage leaves; a frame drawn with the enemy's picture would bring it to 0.
struct dodge_case {
    const char* rule;
    int ex, ey;
    direction d;
    int dx, dy;  // shot - enemy
    int to_x, to_y;
};

constexpr dodge_case dodge_cases[] = {
    // A shot flying left: ex < sx <= ex + 65, ey - 5 < sy <= ey + 65
    {"left shot", 200, 100, left, 40, 40, 200, 85},
    {"left shot", 200, 100, left, 40, -4, 200, 85},
    {"left shot", 200, 100, left, 40, -5, 200, 100},
    {"left shot", 200, 100, left, 40, 65, 200, 85},
    {"left shot", 200, 100, left, 40, 66, 200, 100},
    {"left shot", 200, 100, left, 65, 40, 200, 85},
    {"left shot", 200, 100, left, 66, 40, 200, 100},
    {"left shot", 200, 100, left, 1, 40, 200, 85},
    {"left shot", 200, 100, left, 0, 40, 200, 100},
    {"left shot", 200, 10, left, 40, 40, 200, -5},
    {"left shot", 200, 9, left, 40, 40, 200, 59},
    {"left shot", 444, 9, left, 40, 40, 444, 59},
    {"left shot", 445, 9, left, 40, 40, 445, 9},
    // A shot flying right: ex - 65 <= sx < ex, ey - 35 < sy <= ey + 35
    {"right shot", 200, 100, right, -40, -20, 200, 115},
    {"right shot", 200, 100, right, -65, -20, 200, 115},
    {"right shot", 200, 100, right, -66, -20, 200, 100},
    {"right shot", 200, 100, right, -11, -20, 200, 115},
    {"right shot", 200, 100, right, -40, -34, 200, 115},
    {"right shot", 200, 100, right, -40, -35, 200, 100},
    {"right shot", 200, 100, right, -40, 35, 200, 115},
    {"right shot", 200, 100, right, -40, 36, 200, 100},
    {"right shot", 200, 234, right, -40, 0, 200, 249},
    {"right shot", 200, 235, right, -40, 0, 200, 185},
    {"right shot", 445, 235, right, -40, 0, 445, 235},
    // A shot flying up: ex - 5 < sx <= ex + 65, ey < sy <= ey + 65
    {"up shot", 200, 100, up, 50, 50, 190, 100},
    {"up shot", 200, 100, up, -4, 50, 190, 100},
    {"up shot", 200, 100, up, -5, 50, 200, 100},
    {"up shot", 200, 100, up, 65, 50, 190, 100},
    {"up shot", 200, 100, up, 66, 50, 200, 100},
    {"up shot", 200, 100, up, 50, 1, 190, 100},
    {"up shot", 200, 100, up, 50, 0, 200, 100},
    {"up shot", 200, 100, up, 50, 65, 190, 100},
    {"up shot", 200, 100, up, 50, 66, 200, 100},
    {"up shot", 10, 100, up, 50, 50, 0, 100},
    {"up shot", 9, 100, up, 50, 50, 9, 100},
    // A shot flying down: ex - 65 <= sx < ex, ey - 35 < sy <= ey
    {"down shot", 200, 100, down, -40, -20, 210, 100},
    {"down shot", 200, 100, down, -65, -20, 210, 100},
    {"down shot", 200, 100, down, -66, -20, 200, 100},
    {"down shot", 200, 100, down, -1, -20, 210, 100},
    {"down shot", 200, 100, down, -40, -34, 210, 100},
    {"down shot", 200, 100, down, -40, -35, 200, 100},
    {"down shot", 200, 100, down, -40, 0, 210, 100},
    {"down shot", 200, 100, down, -40, 1, 200, 100},
    {"down shot", 444, 100, down, -40, -20, 454, 100},
    {"down shot", 445, 100, down, -40, -20, 445, 100},
};

TEST(GameEnemies, EachDodgeRuleActsInItsWindowOnly) {
    for (const dodge_case& c : dodge_cases) {
        SCOPED_TRACE(testing::Message() << c.rule << " enemy " << c.ex << "," << c.ey << " shot " << c.dx << ","
                                        << c.dy);
        // With the ship far away no chase adds to the move, so the whole change comes from the
        // dodge.
        partie p = one_enemy(c.ex, c.ey);
        put_shot(p, 3, c.d, c.ex + c.dx, c.ey + c.dy);
        enemy_stage(p);
        // The offsets lie in or around the dodge windows but outside the hit boxes; a hit would
        // make the positions below meaningless.
        ASSERT_EQ(p.gone[0], 0);
        EXPECT_EQ(p.pos_enemy[0].x, c.to_x);
        EXPECT_EQ(p.pos_enemy[0].y, c.to_y);
    }
}

TEST(GameEnemies, DodgesAddUpWhileTheShotsStayInTheWindow) {
    partie p = one_enemy(200, 100);
    // Each slot is checked against the place the last dodge led to: 100, 85, 70, 55, with the shot
    // at 120 inside the window each time.
    for (int k : {1, 2, 3}) put_shot(p, k, left, 240, 120);
    enemy_stage(p);
    EXPECT_EQ(p.pos_enemy[0].y, 55);

    p = one_enemy(200, 100);
    // The shot at 140 is within 65 of 100 and of 85, but at 70 the window ends at 135, so the
    // third dodge doesn't happen.
    for (int k : {1, 2, 3}) put_shot(p, k, left, 240, 140);
    enemy_stage(p);
    EXPECT_EQ(p.pos_enemy[0].y, 70);  // the third finds it out of reach

    p = one_enemy(300, 100);
    // Up shots push left by 10 each, and the slots need not be neighbours: 300, 290, 280, 270.
    for (int k : {0, 4, 7}) put_shot(p, k, up, 330, 150);
    enemy_stage(p);
    EXPECT_EQ(p.pos_enemy[0].x, 270);
}

TEST(GameEnemies, EachRuleSeesTheMoveOfTheOneBefore) {
    // The left shot lifts it 15, out of the right shot's window of the same slot.
    partie p = one_enemy(200, 100);
    // At y 100 the right shot would be 25 below the enemy's top and in its window, which ends at
    // 35. After the lift to 85 it is 40 below.
    put_shot(p, 0, left, 240, 150);
    put_shot(p, 0, right, 160, 125);
    enemy_stage(p);
    EXPECT_EQ(p.pos_enemy[0].y, 85);

    // Slot by slot: slot 0's right shot comes before slot 1's left shot.
    p = one_enemy(200, 100);
    // The right shot pushes the enemy to 115; the left shot, now 35 below its top, lifts it back
    // to 100.
    put_shot(p, 0, right, 160, 125);
    put_shot(p, 1, left, 240, 150);
    enemy_stage(p);
    EXPECT_EQ(p.pos_enemy[0].y, 100);
}

// The chases run left, right, up, down in steps of 8, each from where the last one ended. With the
// ship at (193, 120) the enemy goes from 200 to 192, then back to 200 because the ship is now on
// its right, and then down to 108. The chases up and down act only while the ship is to the left
// by at most 40, which is why (250, 140) changes x alone.
struct chase_case {
    int shx, shy;  // enemy at (200, 100)
    int to_x, to_y;
};

// clang-format off
constexpr chase_case chase_cases[] = {
    {200, 120, 200, 100},  // level with the enemy's x: no chase at all
    {100, 120, 192, 100},  // the ship on the left, at its far bound
    {99, 120, 200, 100},
    {192, 120, 192, 100},  // 8 left: the chase lands on it
    {199, 120, 200, 108},  // 1 left: the left and right chases cancel out, the one down follows
    {193, 120, 200, 108},  // 7 left
    {300, 120, 208, 100},  // the ship on the right, at its far bound
    {301, 120, 200, 100},
    {250, 100, 200, 100},  // top level with the enemy's
    {250, 140, 208, 100},
    {250, 141, 200, 100},
    {160, 0, 200, 92},     // the ship above, at its far bounds
    {159, 0, 200, 100},
    {160, -1, 200, 100},
    {160, 200, 200, 108},  // the ship below, at its far bound
    {160, 201, 200, 100},
    {170, 130, 192, 108},  // left, then down
    {170, 95, 200, 100},   // 5 above: the chases up and down cancel out
};
// clang-format on

TEST(GameEnemies, TheChaseRulesCloseInOnTheShip) {
    for (const chase_case& c : chase_cases) {
        SCOPED_TRACE(testing::Message() << "ship " << c.shx << "," << c.shy);
        partie p = one_enemy(200, 100);
        p.pos_ship = {Sint16(c.shx), Sint16(c.shy), 0, 0};
        enemy_stage(p);
        EXPECT_EQ(p.pos_enemy[0].x, c.to_x);
        EXPECT_EQ(p.pos_enemy[0].y, c.to_y);
    }
}

TEST(GameEnemies, AGoneEnemyNeitherDodgesNorChases) {
    partie p = one_enemy(200, 100);
    p.gone[0] = 1;
    // Both this shot and the ship below are placed where they would move a live enemy: the shot
    // would lift it and the ship would draw it left.
    put_shot(p, 3, left, 240, 140);
    p.pos_ship = {150, 120, 0, 0};
    enemy_stage(p);
    EXPECT_EQ(p.pos_enemy[0].x, 200);
    EXPECT_EQ(p.pos_enemy[0].y, 100);
}

// Going through 0 to 7 gone enemies shows that no smaller number is enough. Bringing enemy 0 back
// shows that the answer comes from the flags as they are now.
TEST(GameEnemies, TheGameIsOverOnlyWhenAllEightAreGone) {
    partie p{};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(all_gone(p));
        p.gone[i] = 1;
    }
    EXPECT_TRUE(all_gone(p));
    p.gone[0] = 0;
    EXPECT_FALSE(all_gone(p));
}

}  // namespace
