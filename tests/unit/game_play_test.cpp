// Whole games through the game's own pass, to the hand-over to world
// selection with the music playing on.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "game/partie.h"
#include "game/resources.h"
#include "platform/seams/fixed_time.h"
#include "tests/support/game_player.h"

using test_support::player;
using test_support::player_sample;

namespace {

const partie* watched = nullptr;
player playing;

int player_read(SceCtrlData* pad, int) {
    *pad = player_sample(*watched, playing);
    return 1;
}

// One pass per 1/60 s, as the game's loop makes them, however fast this
// machine runs them: every pass makes a shot step.
Uint32 fake_now = 0;
Uint32 sixty_hertz() { return fake_now += 17; }

SDL_Surface* the_screen() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (!SDL_WasInit(SDL_INIT_AUDIO)) SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (!Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
    SDL_Surface* screen = SDL_GetVideoSurface();
    return screen ? screen : SDL_SetVideoMode(480, 272, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
}

// Plays passes until the game is over; returns how many it took.
int play_to_the_end(partie& p, SDL_Surface* screen, int at_most) {
    watched = &p;
    playing = {};
    for (int pass = 1; pass <= at_most; ++pass)
        if (!game_pass(p, screen, player_read, sixty_hertz)) return pass;
    return -1;
}

std::vector<Uint32> pixels_of(SDL_Surface* s) {
    const Uint32* px = static_cast<const Uint32*>(s->pixels);
    return std::vector<Uint32>(px, px + s->h * s->pitch / 4);
}

// The game reads ./data: run these where the program's data is.
class GamePlay : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(chdir(PELLORIX_SOURCE_DIR), 0);
        screen = the_screen();
        ASSERT_NE(screen, nullptr) << SDL_GetError();
        // The enemies' places are known: time() is fixed, as a script fixes it.
        fix_time(1700000000);
        fake_now = 1000;
    }
    void TearDown() override {
        clean_output();
        ASSERT_EQ(chdir(cwd), 0);
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();  // no audio thread left running at exit
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    char cwd[4096];
    SDL_Surface* screen = nullptr;
};

TEST_F(GamePlay, AGameIsPlayedToItsEndAndThePassThatEndsItDrawsNothing) {
    for (int world = 1; world <= 3; ++world) {
        SCOPED_TRACE(world);
        partie p{};
        start_game(p, world);
        ASSERT_NE(menu, nullptr);
        watched = &p;
        playing = {};
        int passes = 0;
        std::vector<Uint32> before;
        for (;;) {
            before = pixels_of(screen);
            ++passes;
            if (!game_pass(p, screen, player_read, sixty_hertz)) break;
            ASSERT_LT(passes, 5000) << "the game should have ended";
        }
        EXPECT_TRUE(all_gone(p));
        EXPECT_TRUE(pixels_of(screen) == before);
        // Over to world selection with the world music still playing.
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        EXPECT_NE(musique, nullptr);
    }
}

TEST_F(GamePlay, TwoGamesInARowEachStartAnewWithTheirOwnResources) {
    partie first{};
    start_game(first, 1);
    ASSERT_GT(play_to_the_end(first, screen, 5000), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);

    // World selection stops the music at its CROSS; the next game loads its own.
    Mix_HaltMusic();
    partie second = first;
    start_game(second, 3);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(second.gone[i], 0);
    for (int32_t index : second.shot_index) EXPECT_EQ(index, 0);
    EXPECT_EQ(second.last_step, 0u);
    EXPECT_EQ(second.pos_ship.x, 240);
    EXPECT_EQ(second.pos_ship.y, 136);
    ASSERT_NE(plix[0], nullptr);
    EXPECT_FALSE(plix[0]->flags & SDL_SRCALPHA);  // a fresh picture, not the hidden one
    EXPECT_GT(play_to_the_end(second, screen, 5000), 0);
}

}  // namespace
