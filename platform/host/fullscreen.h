// Window or fullscreen: F11 and Alt+Enter switch between them on every
// screen. Neither is a console button, so no screen sees them.
#pragma once
#include <SDL.h>

// What the window should be; --fullscreen asks for it from the start.
void want_fullscreen(bool fullscreen);
bool fullscreen_wanted();

// Called with every event pumped: F11 or Alt+Enter pressed switches what is
// wanted. True when the event was one of them.
bool fullscreen_event(const SDL_Event& event);

// Clears the keys of a switch in a copy of the key state until they are let
// go, so that the Enter of Alt+Enter is never SELECT.
void hide_fullscreen_keys(Uint8* keys, int key_count);

// How many times a switch has been asked for: a window that refused one is
// asked again at the next.
unsigned fullscreen_asks();
