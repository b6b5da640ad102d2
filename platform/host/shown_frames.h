// Every frame the screens flip, folded into one digest, so that a
// recording's check covers every frame shown since the last check, not only
// the one shown at it. Each edition's flip tells it here.
#pragma once
#include <SDL.h>

#include <cstdint>

// From now on every flip is digested: a recording is made or verified.
void digest_shown_frames();
// At a flip of the video surface by the screens (not a frame shown again for
// the window's sake).
void frame_shown(const SDL_Surface* screen);
// The digest of every frame shown since the last call (shown_frames_start
// when none was), and it starts anew.
constexpr uint64_t shown_frames_start = 0x9e3779b97f4a7c15ull;
uint64_t take_shown_frames();

// The digest of one frame: its 480 x 272 pixels as 0x00BBGGRR words, row
// after row, read in the surface's own format, so that every edition agrees.
// Fast enough for every flip: one multiply for two pixels (NH, as UMAC's).
uint64_t shown_frame_digest(const SDL_Surface* screen);

// A verification presents nothing: the flips are digested, and no frame goes
// to a window.
void present_nothing();
bool presenting();
