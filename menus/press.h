// What the menus count as a press of the buttons.
#pragma once
#include <cstdint>

// The button word of the last sample a menu read.
struct press_watch {
    uint32_t held = 0;
    bool seen = false;  // a sample has been read since the menu was entered
};

// The sample's button word when it begins a press: when the last sample held
// another word, 0 included. 0 otherwise. The first sample of a menu begins no
// press: what is held then was held when the menu was entered, and counts
// only once let go and pressed again.
uint32_t new_press(press_watch& watch, uint32_t buttons);
