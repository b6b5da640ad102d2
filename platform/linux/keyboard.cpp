/*
 * Passes on SDL's own key array, indexed by plain SDLKey values.
 */
#include "platform/host/keyboard.h"

const Uint8* keyboard_state(int* count) { return SDL_GetKeyState(count); }

int key_index(SDLKey key) { return int(key); }
