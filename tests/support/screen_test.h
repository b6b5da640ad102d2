// In-process tests that draw: SDL's video open on a screen of the console's
// size, and the source folder current, so that ./data/ is the game's.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace test_support {

class ScreenTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(chdir(PELLORIX_SOURCE_DIR), 0);
        if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_VIDEO);
        screen = SDL_GetVideoSurface();
        if (!screen) screen = SDL_SetVideoMode(480, 272, 32, SDL_SWSURFACE);
        ASSERT_NE(screen, nullptr) << SDL_GetError();
    }
    void TearDown() override { ASSERT_EQ(chdir(cwd), 0); }
    char cwd[4096];
    SDL_Surface* screen = nullptr;
};

}  // namespace test_support
