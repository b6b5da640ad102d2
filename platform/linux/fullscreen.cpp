#include "platform/host/fullscreen.h"

#include "platform/host/key_config.h"

namespace {
bool wanted = false;
// Keys pressed as part of a switch, held back until let go.
bool hidden[SDLK_LAST] = {};
unsigned asks = 0;

bool is_enter(SDLKey key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }
}  // namespace

void want_fullscreen(bool fullscreen) {
    wanted = fullscreen;
    ++asks;
}

bool fullscreen_wanted() { return wanted; }

unsigned fullscreen_asks() { return asks; }

bool fullscreen_event(const SDL_Event& event) {
    if (event.type == SDL_KEYUP) {
        SDLKey key = event.key.keysym.sym;
        if (key > SDLK_FIRST && key < SDLK_LAST) hidden[key] = false;
        return false;
    }
    if (event.type != SDL_KEYDOWN) return false;
    SDLKey key = event.key.keysym.sym;
    bool alt_enter = is_enter(key) && (event.key.keysym.mod & KMOD_ALT);
    bool switches = key == fullscreen_key || alt_enter;
    // A key pressed anew was let go in between, whether or not that was seen.
    if (key > SDLK_FIRST && key < SDLK_LAST) hidden[key] = switches;
    if (!switches) return false;
    want_fullscreen(!wanted);
    return true;
}

void hide_fullscreen_keys(Uint8* keys, int key_count) {
    for (int k = 0; k < key_count && k < SDLK_LAST; ++k)
        if (hidden[k]) keys[k] = 0;
}
