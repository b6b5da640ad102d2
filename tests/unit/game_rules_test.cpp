// The controls and shots of a game: ring, firing, stick, shot step.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "game/partie.h"
#include "game/resources.h"
#include "platform/seams/fixed_time.h"

namespace {

// A state as a game starts it, with every enemy out of the way.
partie fresh_state() {
    partie p{};
    place_pieces(p);
    for (uint8_t& g : p.gone) g = 1;
    return p;
}

void press(partie& p, uint32_t buttons) {
    p.pad.Buttons = buttons;
    act_on_buttons(p, nullptr);
}

TEST(GameRules, RetourAZeroWrapsOnlyAtTheLimit) {
    EXPECT_EQ(retour_a_zero(7, 7), 0);
    EXPECT_EQ(retour_a_zero(7, 6), 6);
    EXPECT_EQ(retour_a_zero(7, 0), 0);
    EXPECT_EQ(retour_a_zero(7, 8), 8);
}

TEST(GameRules, StartPlacesEnemiesFromTheSeedTwoDrawsEachXFirst) {
    // The seed is time() in seconds, fixed here as a controller script fixes it.
    constexpr time_t now = 1234567890;
    fix_time(now);
    partie p{};
    start_game(p, 1);
    srand(unsigned(now));
    for (const SDL_Rect& enemy : p.pos_enemy) {
        EXPECT_EQ(enemy.x, rand() % 460);
        EXPECT_EQ(enemy.y, rand() % 230);
    }
    for (uint8_t g : p.gone) EXPECT_EQ(g, 0);
    for (int32_t index : p.shot_index) EXPECT_EQ(index, 0);
    EXPECT_EQ(p.last_step, 0u);
    EXPECT_EQ(p.pos_ship.x, 240);
    EXPECT_EQ(p.pos_ship.y, 136);
    EXPECT_EQ(p.pos_vie.x, 15);
    EXPECT_EQ(p.pos_vie.y, 15);
    EXPECT_EQ(p.pos_origin.x, 0);
    EXPECT_EQ(p.pos_origin.y, 0);
    for (const auto& slot : p.shot) {
        EXPECT_EQ(slot[left].x, 1);
        EXPECT_EQ(slot[right].x, 480);
        EXPECT_EQ(slot[up].y, 1);
        EXPECT_EQ(slot[down].y, 280);
        // Never fired: outside the x range of every hit box.
        EXPECT_TRUE(slot[up].x < 0 || slot[up].x > 491);
    }
    clean_output();
}

struct firing_case {
    uint32_t button;
    direction d;
    int x, y;  // from a ship at (100, 50)
};

constexpr firing_case firing_cases[] = {
    {PSP_CTRL_SQUARE, left, 75, 65},
    {PSP_CTRL_CIRCLE, right, 145, 65},
    {PSP_CTRL_TRIANGLE, up, 115, 15},
    {PSP_CTRL_CROSS, down, 115, 85},
};

TEST(GameRules, EachFireButtonPlacesItsShotFromTheShip) {
    for (const firing_case& c : firing_cases) {
        partie p = fresh_state();
        p.pos_ship = {100, 50, 0, 0};
        press(p, c.button);
        SCOPED_TRACE(c.d);
        EXPECT_EQ(p.shot_index[c.d], 1);
        EXPECT_EQ(p.shot[1][c.d].x, c.x);
        EXPECT_EQ(p.shot[1][c.d].y, c.y);
        for (int d = left; d <= down; ++d)
            if (d != c.d) {
                EXPECT_EQ(p.shot_index[d], 0);
            }
    }
}

TEST(GameRules, AWordOfTwoButtonsOrAnUnlistedButtonDoesNothing) {
    constexpr uint32_t words[] = {
        0,
        PSP_CTRL_CIRCLE | PSP_CTRL_CROSS,
        PSP_CTRL_SQUARE | PSP_CTRL_TRIANGLE,
        PSP_CTRL_CIRCLE | PSP_CTRL_RIGHT,
        PSP_CTRL_CROSS | PSP_CTRL_LTRIGGER,
        PSP_CTRL_START | PSP_CTRL_CROSS,    // no pause
        PSP_CTRL_SELECT | PSP_CTRL_CIRCLE,  // no exit
        PSP_CTRL_UP | PSP_CTRL_TRIANGLE,    // no screenshot
        PSP_CTRL_DOWN,
        PSP_CTRL_LEFT,
        PSP_CTRL_RTRIGGER,
        PSP_CTRL_HOME,
    };
    for (uint32_t word : words) {
        partie p = fresh_state();
        const partie before = p;
        press(p, word);
        SCOPED_TRACE(word);
        for (int d = left; d <= down; ++d) {
            EXPECT_EQ(p.shot_index[d], 0);
            for (int k = 0; k < 8; ++k) {
                EXPECT_EQ(p.shot[k][d].x, before.shot[k][d].x);
                EXPECT_EQ(p.shot[k][d].y, before.shot[k][d].y);
            }
        }
    }
}

TEST(GameRules, TheRingUsesSlotsOneToSevenAndTheEighthShotTakesSlotOne) {
    partie p = fresh_state();
    std::vector<int> slots;
    for (int shot = 0; shot < 8; ++shot) {
        wrap_shot_indices(p);
        p.pos_ship.y = Sint16(10 * shot);  // tells the shots apart
        press(p, PSP_CTRL_CIRCLE);
        slots.push_back(p.shot_index[right]);
    }
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1}));
    EXPECT_EQ(p.shot[1][right].y, 70 + 15);  // the first shot left its place
    EXPECT_EQ(p.shot[7][right].y, 60 + 15);
    EXPECT_EQ(p.shot[0][right].x, 480);  // slot 0 never fires
}

TEST(GameRules, FiringStartsTheShotSound) {
    const bool opened_here = !Mix_QuerySpec(nullptr, nullptr, nullptr);
    if (opened_here) {
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 512), 0) << Mix_GetError();
    }
    static Uint8 noise[22050];
    for (Uint8& b : noise) b = Uint8(rand());
    shoot = Mix_QuickLoad_RAW(noise, sizeof noise);
    Mix_HaltChannel(-1);
    partie p = fresh_state();
    press(p, PSP_CTRL_TRIANGLE);
    EXPECT_EQ(Mix_Playing(-1), 1);
    press(p, PSP_CTRL_TRIANGLE);
    EXPECT_EQ(Mix_Playing(-1), 2);
    clean_output();
    EXPECT_EQ(Mix_Playing(-1), 0);
    if (opened_here) {  // no audio thread left running at exit
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

struct stick_case {
    uint8_t value;
    int move;
};

constexpr stick_case stick_cases[] = {
    {0, -6}, {29, -6}, {30, 0}, {128, 0}, {180, 0}, {181, 6}, {255, 6},
};

TEST(GameRules, TheStickMovesBelow30AndAbove180OnEachAxis) {
    for (const stick_case& c : stick_cases) {
        SCOPED_TRACE(int(c.value));
        partie p = fresh_state();
        move_ship(p, c.value, 128);
        EXPECT_EQ(p.pos_ship.x, 240 + c.move);
        EXPECT_EQ(p.pos_ship.y, 136);
        p = fresh_state();
        move_ship(p, 128, c.value);
        EXPECT_EQ(p.pos_ship.x, 240);
        EXPECT_EQ(p.pos_ship.y, 136 + c.move);
    }
    partie p = fresh_state();
    move_ship(p, 0, 255);
    EXPECT_EQ(p.pos_ship.x, 234);
    EXPECT_EQ(p.pos_ship.y, 142);
}

TEST(GameRules, TheShipStopsAt444OnTheRightAnd238AtTheBottom) {
    partie p = fresh_state();
    for (int pass = 0; pass < 100; ++pass) move_ship(p, 255, 255);
    EXPECT_EQ(p.pos_ship.x, 444);
    EXPECT_EQ(p.pos_ship.y, 238);
}

struct edge_test_case {
    int x, y;
    int to_x, to_y;  // pushed right and down
};

constexpr edge_test_case edge_test_cases[] = {
    {439, 234, 445, 240},
    {440, 235, 440, 235},
    {0, 0, 6, 6},
};

TEST(GameRules, OnlyTheRightAndBottomHaveATest) {
    for (const edge_test_case& c : edge_test_cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        partie p = fresh_state();
        p.pos_ship = {Sint16(c.x), Sint16(c.y), 0, 0};
        move_ship(p, 255, 255);
        EXPECT_EQ(p.pos_ship.x, c.to_x);
        EXPECT_EQ(p.pos_ship.y, c.to_y);
        p.pos_ship = {0, 0, 0, 0};
        move_ship(p, 0, 0);  // written back as 0 only when the ship is drawn
        EXPECT_EQ(p.pos_ship.x, -6);
        EXPECT_EQ(p.pos_ship.y, -6);
    }
}

// A pass draws and flips the screen the game opened: SDL 1.2's SDL_Flip reads
// the open video mode's, even for another surface, so a pass needs one open.
struct pass_fixture {
    pass_fixture() {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            opened_here = true;
        }
        screen = SDL_GetVideoSurface();
        if (!screen) screen = SDL_SetVideoMode(480, 272, 32, SDL_SWSURFACE);
    }
    ~pass_fixture() {
        if (opened_here) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool opened_here = false;
    SDL_Surface* screen = nullptr;
};

TEST(GameRules, FiringUsesTheShipBeforeThisPassMovesIt) {
    partie p = fresh_state();
    p.gone[0] = 0;
    p.pos_enemy[0] = {0, 0, 0, 0};
    static SceCtrlData sample;
    sample = SceCtrlData{};
    sample.Buttons = PSP_CTRL_CIRCLE;
    sample.Lx = 255;
    sample.Ly = 0;
    auto read = [](SceCtrlData* pad, int) {
        *pad = sample;
        return 1;
    };
    pass_fixture f;
    ASSERT_NE(f.screen, nullptr) << SDL_GetError();
    EXPECT_TRUE(game_pass(p, f.screen, read, [] { return Uint32(0); }));  // too soon for a shot step
    EXPECT_EQ(p.shot[1][right].x, 240 + 45);
    EXPECT_EQ(p.shot[1][right].y, 136 + 15);
    EXPECT_EQ(p.pos_ship.x, 246);
    EXPECT_EQ(p.pos_ship.y, 130);
}

SceCtrlData held_sample;

int read_held(SceCtrlData* pad, int) {
    *pad = held_sample;
    return 1;
}

TEST(GameRules, AHeldFireButtonFiresOncePerPassRoundTheRing) {
    pass_fixture f;
    ASSERT_NE(f.screen, nullptr) << SDL_GetError();
    partie p = fresh_state();
    p.gone[0] = 0;
    p.pos_enemy[0] = {0, 0, 0, 0};
    held_sample = SceCtrlData{};
    held_sample.Buttons = PSP_CTRL_SQUARE;
    held_sample.Lx = held_sample.Ly = 128;
    std::vector<int> slots;
    for (int pass = 0; pass < 15; ++pass) {
        ASSERT_TRUE(game_pass(p, f.screen, read_held));
        slots.push_back(p.shot_index[left]);
    }
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7, 1}));
    // Slot 0 never fired: it only stepped, as its right-moving neighbour did.
    EXPECT_EQ(1 - p.shot[0][left].x, p.shot[0][right].x - 480);
}

TEST(GameRules, ThePassStepsTheShotsBeforeTheEnemiesLookAtThem) {
    pass_fixture f;
    ASSERT_NE(f.screen, nullptr) << SDL_GetError();
    partie p = fresh_state();
    p.gone[0] = 0;
    p.pos_enemy[0] = {200, 100, 0, 0};
    // In the dodge window now, in the hit box after one step.
    p.shot[3][right] = {175, 110, 0, 0};
    held_sample = SceCtrlData{};
    held_sample.Lx = held_sample.Ly = 128;
    // The first pass of a game steps: last_step is 0 and the clock has run since SDL started.
    EXPECT_FALSE(game_pass(p, f.screen, read_held, [] { return Uint32(1500); }));  // all gone
    EXPECT_EQ(p.gone[0], 1);
    EXPECT_EQ(p.pos_enemy[0].y, 100);
}

struct step_case {
    uint32_t last_step, now;
    bool steps;
};

// clang-format off
constexpr step_case step_cases[] = {
    {0, 1500, true},               // the first pass of a game
    {0, 16, true},
    {0, 15, false},
    {1000, 1015, false},
    {1000, 1016, true},
    {1000, 3601000, true},         // after a long pause: still one step
    {0xFFFFFFF8u, 8, true},        // the clock wrapped: 16 ms
    {0xFFFFFFF8u, 7, false},
    {1000, 500, false},            // behind: no step, not a huge one
};
// clang-format on

TEST(GameRules, TheShotStepComesOnceAtLeast16MsAfterTheLast) {
    for (const step_case& c : step_cases) {
        SCOPED_TRACE(c.now);
        partie p = fresh_state();
        p.shot[2][left] = {200, 40, 0, 0};
        p.shot[3][right] = {200, 40, 0, 0};
        p.shot[4][up] = {200, 100, 0, 0};
        p.shot[5][down] = {200, 100, 0, 0};
        p.last_step = c.last_step;
        shot_step(p, c.now);
        const int n = c.steps ? 15 : 0;
        EXPECT_EQ(p.shot[2][left].x, 200 - n);
        EXPECT_EQ(p.shot[3][right].x, 200 + n);
        EXPECT_EQ(p.shot[4][up].y, 100 - n);
        EXPECT_EQ(p.shot[5][down].y, 100 + n);
        EXPECT_EQ(p.shot[2][left].y, 40);
        EXPECT_EQ(p.shot[4][up].x, 200);
        EXPECT_EQ(p.shot[0][right].x, 480 + n);  // parked shots move too
        EXPECT_EQ(p.last_step, c.steps ? c.now : c.last_step);
    }
}

TEST(GameRules, AShotFarOutOfSightNeverComesBack) {
    partie p = fresh_state();
    p.pos_ship = {200, 100, 0, 0};
    for (uint32_t button : {PSP_CTRL_SQUARE, PSP_CTRL_CIRCLE, PSP_CTRL_TRIANGLE, PSP_CTRL_CROSS}) press(p, button);
    uint32_t now = 0;
    for (int step = 0; step < 10000; ++step) {
        shot_step(p, now += 16);
        if (step < 30) continue;  // all four have left the screen by now
        ASSERT_LT(p.shot[1][left].x, -40) << step;
        ASSERT_GE(p.shot[1][right].x, 480) << step;
        ASSERT_LT(p.shot[1][up].y, -40) << step;
        ASSERT_GE(p.shot[1][down].y, 272) << step;
    }
    EXPECT_EQ(p.shot[1][left].x, -32768);
    EXPECT_EQ(p.shot[1][right].x, 32767);
    EXPECT_EQ(p.shot[1][up].y, -32768);
    EXPECT_EQ(p.shot[1][down].y, 32767);
}

}  // namespace
