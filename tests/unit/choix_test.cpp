// World selection in-process, driven by a controller script.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include "menus/menus.h"
#include "platform/console/controller.h"

namespace {
std::vector<ScriptStep> script(const std::string& text) {
    std::vector<ScriptStep> steps;
    ScriptError error;
    EXPECT_TRUE(parse_controller_script(text, "", steps, error)) << error.reason;
    return steps;
}

struct Screens : ::testing::Test {
    SDL_Surface* screen = nullptr;
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0) << SDL_GetError();
        screen = SDL_SetVideoMode(480, 272, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
        ASSERT_NE(screen, nullptr);
        Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024);
        ASSERT_EQ(chdir(PELLORIX_SOURCE_DIR), 0);
    }
    void TearDown() override {
        Mix_CloseAudio();
        SDL_Quit();
    }
};
}  // namespace

TEST_F(Screens, WorldSelectionReturnsTheWorldOfItsIndex) {
    // Each visit starts with nothing held; every move is one press.
    struct Case {
        const char* moves;
        int world;
    };
    // clang-format off
    const Case cases[] = {
        {"", 2},
        {"1 RIGHT\n", 1},
        {"1 LEFT\n", 3},
        {"3 RIGHT\n", 1},
        {"5 LEFT\n", 3},
        {"1 RIGHT\n1 -\n1 RIGHT\n", 1},
        {"2 LEFT\n1 RIGHT\n", 2},
        {"1 LEFT\n1 RIGHT+CROSS\n", 3},
        {"1 LEFT\n1 RIGHT+CROSS\n1 RIGHT\n", 2},  // let go to RIGHT alone: a press of RIGHT
        {"1 RIGHT+CROSS\n1 CROSS\n", 2},             // and to CROSS alone, a press of CROSS
    };
    // clang-format on
    for (const auto& c : cases) {
        controller_play_script(script(std::string("1 -\n") + c.moves + "1 CROSS\n"));
        EXPECT_EQ(choix(screen), c.world) << c.moves;
    }
}

TEST_F(Screens, WorldSelectionStartsInTheMiddleEveryTime) {
    // The second visit starts with the first one's CROSS still held.
    controller_play_script(script("1 -\n1 LEFT\n1 CROSS\n1 CROSS\n1 -\n1 CROSS\n"));
    EXPECT_EQ(choix(screen), 3);
    EXPECT_EQ(choix(screen), 2);
}

TEST_F(Screens, WhatIsHeldAtEntryCountsOnlyOncePressedAgain) {
    struct Case {
        const char* samples;
        int world;
    };
    const Case cases[] = {
        {"5 CROSS\n1 -\n1 CROSS\n", 2},
        {"5 CROSS\n1 LEFT\n1 CROSS\n", 3},
        {"5 RIGHT\n1 CROSS\n", 2},
        {"5 RIGHT\n1 -\n1 RIGHT\n1 CROSS\n", 1},
    };
    for (const auto& c : cases) {
        controller_play_script(script(c.samples));
        EXPECT_EQ(choix(screen), c.world) << c.samples;
    }
}

TEST_F(Screens, RepeatedVisitsHoldNothing) {
    // Five pictures and a sound a visit: a leak would show in megabytes.
    controller_play_script(script("1 -\n1 CROSS\n"));
    choix(screen);
    size_t before = mallinfo2().uordblks;
    constexpr int visits = 200;
    std::string text;
    for (int i = 0; i < visits; ++i) text += "1 -\n1 RIGHT\n1 CROSS\n";
    controller_play_script(script(text));
    for (int i = 0; i < visits; ++i) ASSERT_EQ(choix(screen), 1);
    size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, before + 1024 * 1024) << "grew by " << (after - before) << " bytes";
}

TEST_F(Screens, CrossInWorldSelectionStopsTheMusic) {
    Mix_Music* music = Mix_LoadMUS("./data/audio/fond.ogg");
    ASSERT_NE(music, nullptr) << Mix_GetError();
    // A finished game's music, still playing.
    Mix_PlayMusic(music, -1);
    ASSERT_TRUE(Mix_PlayingMusic());
    controller_play_script(script("1 -\n1 LEFT\n2 -\n1 CROSS\n"));
    EXPECT_EQ(choix(screen), 3);
    EXPECT_FALSE(Mix_PlayingMusic());
    Mix_FreeMusic(music);
}
