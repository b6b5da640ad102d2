// The first gamepad, in sdl12-compat's game-controller layout.
#pragma once
#include <cstdint>

#include "platform/console/keymap.h"

// How long a search for a pad waits after the last one (or after the open pad
// was last used): starting the joystick subsystem again is not free.
constexpr uint64_t pad_search_interval_us = 1000000;

// Called at every sample: opens the first pad at the first call, and later
// looks again for one plugged in, or for the open one gone.
void gamepad_poll();
// The same at a given console time.
void gamepad_poll_at(uint64_t now_us);
PadState gamepad_state();
