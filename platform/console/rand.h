// The C library's rand() and srand(), the console layer's own in every edition:
// the enemies' places and the screenshot numbers come from them, and a game
// recorded on one edition plays the same on another only if every edition
// draws the same numbers. The sequence is glibc's (the desktop's C library):
// its additive generator with a state of 31 words.
#pragma once
#include <cstdint>

// One generator's state, for the console layer's own use and for tests.
struct Rand_state {
    int32_t words[31];
    int front;  // the word that takes the next sum
    int rear;   // the word added to it
};

Rand_state rand_seeded(unsigned seed);
int32_t rand_next(Rand_state& state);
// The shared generator's state as it stands, for a recording's checks.
Rand_state rand_state_now();
