// Xbox-style pads through XInput, the system's DLL loaded at run time: the
// program starts where there is none, and reads pads through winmm alone.
#pragma once
#include <cstdint>

#include "platform/desktop/keymap.h"

// The first pad of XInput's four slots, in the keymap's game-controller
// layout; not connected when there is none (or no XInput). The slot in use is
// read at every call; a slot with no pad is asked again only after
// empty_slot_wait_us, as asking one is slow.
constexpr uint64_t empty_slot_wait_us = 2000000;
PadState xinput_pad_at(uint64_t now_us);
