// Looking for the first pad. SDL 1.2 counts the pads once, when its joystick
// subsystem starts, so every edition looks again by starting it again.
#pragma once
#include <SDL.h>

// Lets the pad go, starts the joystick subsystem again and opens the first pad
// it finds, if any.
SDL_Joystick* search_pads(SDL_Joystick* open);
// Whether the pad is at rest: no button held, every hat centred, and the
// stick where the game reads it as centred. Restarting the subsystem would
// drop the input of a pad in use.
bool pad_at_rest(SDL_Joystick* pad);
