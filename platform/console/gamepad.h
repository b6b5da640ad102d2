// The first gamepad, in sdl12-compat's game-controller layout.
#pragma once
#include "platform/console/keymap.h"

// Opens a pad when one is there and none is open yet.
void gamepad_poll();
PadState gamepad_state();
