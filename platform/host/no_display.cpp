/*
 * Stops the program when SDL's video runs on a driver that shows nothing and nobody asked for it.
 * refuse_no_display hands the running driver's name and SDL_VIDEODRIVER to unseen_unasked and
 * exits on true; say_no_video_driver only prints SDL's last error and returns to its caller.
 */
#include "platform/host/no_display.h"

#include <SDL.h>
#include <strings.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// SDL 2's drivers that draw into memory only; sdl12-compat reports SDL 2's name.
constexpr std::array<const char*, 3> unseen_drivers{"offscreen", "dummy", "evdev"};

// Compares whole names between commas, ignoring case; blanks are not trimmed. For "x11,dummy" the
// first name ends at 3, and the next starts at 4.
bool named_in(const std::string& driver, const char* list) {
    std::string names = list ? list : "";
    size_t start = 0;
    // The last name ends at size(), which puts start one past it and ends the loop. A null list is
    // one empty name, which matches no driver.
    while (start <= names.size()) {
        size_t end = names.find(',', start);
        if (end == std::string::npos) end = names.size();
        if (strcasecmp(names.substr(start, end - start).c_str(), driver.c_str()) == 0) return true;
        start = end + 1;
    }
    return false;
}
}  // namespace

bool unseen_unasked(const char* chosen, const char* asked) {
    if (!chosen) return false;
    bool unseen = false;
    for (const char* driver : unseen_drivers) unseen = unseen || strcasecmp(chosen, driver) == 0;
    return unseen && !named_in(chosen, asked);
}

void refuse_no_display() {
    char name[64];
    // SDL_VideoDriverName gives null while video is not started; unseen_unasked then says false
    // and the program goes on.
    if (!unseen_unasked(SDL_VideoDriverName(name, sizeof name), std::getenv("SDL_VIDEODRIVER"))) return;
    auto value = [](const char* variable) {
        const char* v = std::getenv(variable);
        return std::string(variable) + " " + (v && *v ? v : "unset");
    };
    std::fprintf(stderr,
                 "pellorix: there is no display to show the game on: no X server, Wayland compositor or "
                 "KMS/DRM screen answers (%s, %s); ./play.sh plays the demo headless\n",
                 value("DISPLAY").c_str(), value("WAYLAND_DISPLAY").c_str());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::exit(EXIT_FAILURE);
}

void say_no_video_driver() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    std::string reason = SDL_GetError();
    while (!reason.empty() && (reason.back() == '.' || reason.back() == '\n')) reason.pop_back();
    std::fprintf(stderr, "pellorix: the video can't start (%s; SDL_VIDEODRIVER %s): the game can't be shown\n",
                 reason.empty() ? "no reason given" : reason.c_str(), asked && *asked ? asked : "unset");
}
