// Steam's Game Mode starts the game fullscreen; --window keeps a window there,
// and elsewhere nothing but --fullscreen does.
#include "platform/host/game_mode.h"

#include <gtest/gtest.h>

TEST(GameMode, IsToldByTheEnvironmentGamescopeGives) {
    struct Case {
        const char* steam_deck;
        const char* desktop;
        bool game_mode;
    };
    const Case cases[] = {
        {nullptr, nullptr, false},
        {"1", nullptr, true},
        {"0", nullptr, false},
        {"", nullptr, false},
        {"yes", nullptr, false},
        {nullptr, "gamescope", true},
        {nullptr, "GameScope", true},
        {nullptr, "KDE", false},
        {nullptr, "", false},
        {nullptr, "KDE:gamescope", true},
        {nullptr, "gamescope:KDE", true},
        {nullptr, "ubuntu:GNOME", false},
        {nullptr, "gamescope-session", false},
        {nullptr, "notgamescope", false},
        {nullptr, ":gamescope:", true},
        {"0", "gamescope", true},
        {"1", "KDE", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(in_game_mode(c.steam_deck, c.desktop), c.game_mode)
            << "SteamDeck=" << (c.steam_deck ? c.steam_deck : "(unset)")
            << " XDG_CURRENT_DESKTOP=" << (c.desktop ? c.desktop : "(unset)");
}

TEST(GameMode, StartsFullscreenUnlessTheWindowIsAskedFor) {
    struct Case {
        bool fullscreen_option, window_option, game_mode, fullscreen;
    };
    // clang-format off
    const Case cases[] = {
        {false, false, false, false},  // a desktop: a window, as ever
        {true, false, false, true},
        {false, true, false, false},
        {false, false, true, true},  // Game Mode
        {false, true, true, false},
        {true, false, true, true},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(starts_fullscreen(c.fullscreen_option, c.window_option, c.game_mode), c.fullscreen)
            << "--fullscreen " << c.fullscreen_option << " --window " << c.window_option << " Game Mode "
            << c.game_mode;
}
