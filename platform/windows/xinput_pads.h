// Xbox-style pads through XInput, the system's DLL loaded at run time: the
// program starts where there is none, and reads pads through winmm alone.
#pragma once
#include <cstdint>

#include "platform/host/keymap.h"

// A slot with no pad is asked again only this long after, as asking one is slow.
constexpr uint64_t empty_slot_wait_us = 2000000;
// Loads XInput at the first call; asks the slots with no pad that are due.
void xinput_poll_at(uint64_t now_us);
// The first pad of XInput's four slots, read now, in the keymap's
// game-controller layout; not connected when there is none (or no XInput).
// A pad pulled out is seen here, and its slot is then an empty one.
PadState xinput_pad_at(uint64_t now_us);
