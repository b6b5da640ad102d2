/*
 * Compares successive button words, so a held word counts once.
 */
#include "menus/press.h"

uint32_t new_press(press_watch& watch, uint32_t buttons) {
    bool begins = watch.seen && buttons != watch.held;
    watch.held = buttons;
    watch.seen = true;
    return begins ? buttons : 0;
}
