/*
 * Decides how the game meets the screen at start, from options and environment values its caller
 * hands in; nothing here reads the environment itself.
 */
#include "platform/host/game_mode.h"

#include <strings.h>

#include <string>

bool in_game_mode(const char* steam_deck, const char* current_desktop) {
    if (steam_deck && std::string(steam_deck) == "1") return true;
    if (!current_desktop) return false;
    // A list, as "KDE:gamescope"; names are compared as freedesktop.org does, case aside.
    std::string desktops = current_desktop;
    // "KDE:gamescope" is tried as 0..3, then 4..13; from then becomes 14, past the size, and the
    // loop ends.
    for (size_t from = 0; from <= desktops.size();) {
        size_t to = desktops.find(':', from);
        if (to == std::string::npos) to = desktops.size();
        if (strcasecmp(desktops.substr(from, to - from).c_str(), "gamescope") == 0) return true;
        from = to + 1;
    }
    return false;
}

bool on_bare_screen(const char* video_driver, const char* display, const char* wayland_display) {
    auto set = [](const char* v) { return v && *v; };
    // A driver that is named settles it alone; an empty value counts as unset.
    if (set(video_driver)) return strcasecmp(video_driver, "kmsdrm") == 0;
    return !set(display) && !set(wayland_display);
}

bool starts_fullscreen(bool fullscreen_option, bool window_option, bool game_mode) {
    return fullscreen_option || (game_mode && !window_option);
}
