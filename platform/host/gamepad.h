// The first gamepad, in sdl12-compat's game-controller layout.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/keymap.h"

// How long after the system reports a change among its input devices the pads
// are looked for: once it has most likely set the device up, and once more
// for a device that took longer.
constexpr uint64_t pad_search_delays_us[] = {250000, 2000000};

// Where the system makes and removes its input devices: /dev/input, unless a
// test watches a folder of its own. Takes effect at the next poll, which then
// looks for a pad at once.
void gamepad_watch(const std::string& directory);

// Called at every sample: opens the first pad at the first call, and looks
// again, for one plugged in or for the open one gone, only after the system
// reports a change among its input devices, and not while the open pad is in
// use.
void gamepad_poll();
// The same at a given console time.
void gamepad_poll_at(uint64_t now_us);
PadState gamepad_state();
