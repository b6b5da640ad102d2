// Steam's Game Mode starts the game fullscreen; --window keeps a window there,
// and so does a screen with no desktop on it (KMS/DRM); elsewhere nothing but
// --fullscreen does.
#include "platform/host/game_mode.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(GameMode, BareScreenIsKmsdrmOrNoDesktopAtAll) {
    struct Case {
        const char *video_driver, *display, *wayland_display;
        bool bare;
    };
    // clang-format off
    const Case cases[] = {
        {nullptr, nullptr, nullptr, true},  // a handheld, a Pi booted to the console
        {nullptr, "", "", true},
        {nullptr, ":0", nullptr, false},
        {nullptr, nullptr, "wayland-0", false},
        {nullptr, ":0", "wayland-0", false},
        {"", nullptr, nullptr, true},
        {"kmsdrm", nullptr, nullptr, true},
        {"KMSDRM", ":0", nullptr, true},  // asked for, whatever desktop there is
        {"x11", nullptr, nullptr, false},
        {"dummy", nullptr, nullptr, false},  // the headless runs keep their window
        {"offscreen", nullptr, nullptr, false},
        {"wayland", nullptr, "wayland-0", false},
    };
    // clang-format on
    auto shown = [](const char* v) { return v ? "\"" + std::string(v) + "\"" : std::string("(unset)"); };
    for (const auto& c : cases)
        EXPECT_EQ(on_bare_screen(c.video_driver, c.display, c.wayland_display), c.bare)
            << "SDL_VIDEODRIVER=" << shown(c.video_driver) << " DISPLAY=" << shown(c.display)
            << " WAYLAND_DISPLAY=" << shown(c.wayland_display);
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
