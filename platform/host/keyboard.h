// The keyboard as the host's SDL holds it.
#pragma once
#include <SDL.h>

// SDL's table of held keys, and its length in *count.
const Uint8* keyboard_state(int* count);
// Where a key sits in that table.
int key_index(SDLKey key);
