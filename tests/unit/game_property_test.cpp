// The game's rules run for 100 000 passes of random samples, checked after
// every pass against what they guarantee.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <random>

#include "game/partie.h"
#include "game/resources.h"
#include "platform/host/controls.h"
#include "platform/seams/fixed_time.h"
#include "tests/support/game_player.h"

namespace {

constexpr int passes = 100000;

std::mt19937 random_source(20240611);
SceCtrlData next_sample;
Uint32 now = 1000;

int read_next(SceCtrlData* pad, int) {
    *pad = next_sample;
    return 1;
}
Uint32 clock_now() { return now; }

constexpr uint32_t fire_buttons[] = {PSP_CTRL_SQUARE, PSP_CTRL_CIRCLE, PSP_CTRL_TRIANGLE, PSP_CTRL_CROSS};
// Every button of the controls table.
constexpr uint32_t all_buttons = [] {
    uint32_t mask = 0;
    for (const Control& c : controls) mask |= c.button;
    return mask;
}();

// A word of any kind but the three that leave the pass (pause, screenshot,
// exit): a fire button, a combination, nothing, or random bits.
uint32_t random_word() {
    uint32_t word = 0;
    switch (random_source() % 4) {
        case 0: word = fire_buttons[random_source() % 4]; break;
        case 1:
            word = fire_buttons[random_source() % 4] | fire_buttons[random_source() % 4] |
                   (random_source() % 2 ? PSP_CTRL_UP : PSP_CTRL_LEFT);
            break;
        case 2: word = 0; break;
        case 3: word = random_source() & all_buttons; break;
    }
    if (word == PSP_CTRL_START || word == PSP_CTRL_UP || word == PSP_CTRL_SELECT) word = 0;
    return word;
}

// Stick values favour the ends and the thresholds.
uint8_t random_stick() {
    constexpr uint8_t edges[] = {0, 29, 30, 128, 180, 181, 255};
    return random_source() % 2 ? edges[random_source() % 7] : uint8_t(random_source());
}

// Whether the shot of direction d at s is on the screen, as the drawing guards say.
bool on_screen(const SDL_Rect& s, int d) {
    switch (d) {
        case left: return s.x >= 3;
        case right: return s.x < 478;
        case up: return s.y >= 3;
        default: return s.y < 270;
    }
}

// Where a hit parks a shot of direction d; the other coordinate stays.
bool parked_after_hit(const SDL_Rect& s, int d) {
    switch (d) {
        case left: return s.x == 1;
        case right: return s.x == 480;
        case up: return s.y == 1;
        default: return s.y == 272;
    }
}

constexpr int step_of[4][2] = {{-15, 0}, {15, 0}, {0, -15}, {0, 15}};

struct Tally {
    long shots_fired = 0, shots_left = 0, hits = 0, games_won = 0, steps = 0;
};

class GameProperties : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(chdir(PELLORIX_SOURCE_DIR), 0);
        if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_VIDEO);
        if (!SDL_WasInit(SDL_INIT_AUDIO)) SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (!Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
        // A surface of the screen's layout: the rules and the drawing's
        // write-back are the same, without a window to show every pass in.
        screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 480, 272, 32, 0xff, 0xff00, 0xff0000, 0);
        ASSERT_NE(screen, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        clean_output();
        SDL_FreeSurface(screen);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ASSERT_EQ(chdir(cwd), 0);
    }
    char cwd[4096];
    SDL_Surface* screen = nullptr;
};

// Checks one pass, from the state before it to the state after it. Returns
// the number of faults found (at most a few are reported).
int check_pass(const partie& before, const partie& after, bool over, Tally& tally) {
    int faults = 0;
    auto fault = [&](const std::string& what) {
        if (++faults <= 3) ADD_FAILURE() << what;
    };
    // Ring indices: 0 to 7 after the pass, and a shot went to the slot they name.
    int fired[4] = {-1, -1, -1, -1};
    for (int d = left; d <= down; ++d) {
        const int index = after.shot_index[d];
        if (index < 0 || index > 7) fault("ring index " + std::to_string(index) + " of direction " + std::to_string(d));
        const int wrapped = before.shot_index[d] == 7 ? 0 : before.shot_index[d];
        if (index == wrapped + 1) {
            fired[d] = index;
            ++tally.shots_fired;
        } else if (index != wrapped) {
            fault("ring index went from " + std::to_string(before.shot_index[d]) + " to " + std::to_string(index));
        }
    }
    const bool stepped = after.last_step != before.last_step;
    tally.steps += stepped;
    for (int k = 0; k < 8; ++k)
        for (int d = left; d <= down; ++d) {
            const SDL_Rect& was = before.shot[k][d];
            const SDL_Rect& is = after.shot[k][d];
            if (fired[d] == k) continue;  // a new shot in this slot
            // Slot 0 never takes a shot: its other coordinate stays out of play.
            if (k == 0 && (d <= right ? is.y : is.x) != -1000) fault("slot 0 took a shot");
            // Otherwise a shot only moves one step along its axis, or is parked.
            const int dx = is.x - was.x, dy = is.y - was.y;
            const bool one_step = stepped && dx == step_of[d][0] && dy == step_of[d][1];
            const bool held = stepped && (d <= right ? dy == 0 && (is.x == -32768 || is.x == 32767)
                                                     : dx == 0 && (is.y == -32768 || is.y == 32767));
            const bool still = dx == 0 && dy == 0;
            const bool parked = parked_after_hit(is, d) && (d <= right ? dy == 0 : dx == 0);
            if (!one_step && !held && !still && !parked)
                fault("shot " + std::to_string(k) + "/" + std::to_string(d) + " jumped from (" + std::to_string(was.x) +
                      ", " + std::to_string(was.y) + ") to (" + std::to_string(is.x) + ", " + std::to_string(is.y) +
                      ")");
            // A shot that left the screen stays out of it.
            if (!on_screen(was, d) && on_screen(is, d))
                fault("shot " + std::to_string(k) + "/" + std::to_string(d) + " came back at (" + std::to_string(is.x) +
                      ", " + std::to_string(is.y) + ")");
            if (on_screen(was, d) && !on_screen(is, d)) ++tally.shots_left;
        }
    for (int i = 0; i < 8; ++i) {
        // A gone enemy stays gone, where it was, and hidden.
        if (before.gone[i] && !after.gone[i]) fault("enemy " + std::to_string(i) + " came back");
        if (before.gone[i] &&
            (after.pos_enemy[i].x != before.pos_enemy[i].x || after.pos_enemy[i].y != before.pos_enemy[i].y))
            fault("gone enemy " + std::to_string(i) + " moved");
        if (after.gone[i] && plix[i] && plix[i]->format->alpha != 0)
            fault("gone enemy " + std::to_string(i) + " shows");
        if (!before.gone[i] && after.gone[i]) ++tally.hits;
        // An enemy in play stays on the screen, as drawn.
        if (!over && !after.gone[i] &&
            (after.pos_enemy[i].x < 0 || after.pos_enemy[i].x > 459 || after.pos_enemy[i].y < 0 ||
             after.pos_enemy[i].y > 249))
            fault("enemy " + std::to_string(i) + " at (" + std::to_string(after.pos_enemy[i].x) + ", " +
                  std::to_string(after.pos_enemy[i].y) + ")");
    }
    // The ship stays within its bounds, as drawn.
    if (!over && (after.pos_ship.x < 0 || after.pos_ship.x > 444 || after.pos_ship.y < 0 || after.pos_ship.y > 240))
        fault("ship at (" + std::to_string(after.pos_ship.x) + ", " + std::to_string(after.pos_ship.y) + ")");
    return faults;
}

// The world picture and the life bar only sit under and over the pieces;
// drawing them every pass would take most of the run's time. The ship and
// the enemies are drawn, for the write-back that holds them on the screen.
void start(partie& p, int world) {
    start_game(p, world);
    for (SDL_Surface** decoration : {&menu, &vie2, &sprite_vie1}) {
        SDL_FreeSurface(*decoration);
        *decoration = nullptr;
    }
}

TEST_F(GameProperties, RandomSamplesKeepEveryGuaranteeForAHundredThousandPasses) {
    fix_time(1700000000);
    partie p{};
    start(p, 1);
    test_support::player me;
    Tally tally;
    int faults = 0;
    for (int pass = 0; pass < passes && faults < 10; ++pass) {
        // Mostly random samples; now and then the scripted player takes over
        // for a while, so that games are won and new ones begin.
        const bool player_turn = (pass / 500) % 4 == 3;
        if (player_turn) {
            next_sample = test_support::player_sample(p, me);
        } else {
            next_sample = SceCtrlData{};
            next_sample.Buttons = random_word();
            next_sample.Lx = random_stick();
            next_sample.Ly = random_stick();
        }
        // Passes from 0 to 40 ms apart: some make a shot step, some don't.
        now += random_source() % 41;
        const partie before = p;
        const bool over = !game_pass(p, screen, read_next, clock_now);
        faults += check_pass(before, p, over, tally);
        if (over) {
            ++tally.games_won;
            fix_time(1700000000 + tally.games_won);
            p = partie{};
            start(p, 1 + tally.games_won % 3);
            me = {};
        }
    }
    EXPECT_EQ(faults, 0);
    // The run went through what the checks are about.
    EXPECT_GT(tally.shots_fired, 10000);
    EXPECT_GT(tally.shots_left, 1000);
    EXPECT_GT(tally.hits, 50);
    EXPECT_GT(tally.games_won, 5);
    EXPECT_GT(tally.steps, passes / 2);
    std::printf("%ld shots fired, %ld left the screen, %ld hits, %ld games won, %ld shot steps\n", tally.shots_fired,
                tally.shots_left, tally.hits, tally.games_won, tally.steps);
}

}  // namespace
