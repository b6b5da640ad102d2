#include "platform/web/touch.h"

#include <emscripten.h>

namespace {
unsigned held_buttons = 0;
uint8_t stick_x = stick_rest, stick_y = stick_rest;

uint8_t stick_value(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// The inverse of stick_from_axis: the axis value that reads back as v.
int16_t axis_from_stick(uint8_t v) { return int16_t(int(v) * 256 - 32768); }
}  // namespace

// The page's touch controls call this at every change: the console's button
// bits OR'ed, the stick 0-255 on each axis (128 at rest). The state stays
// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE void pellorix_set_touch(unsigned buttons, int lx, int ly) {
    held_buttons = buttons;
    stick_x = stick_value(lx);
    stick_y = stick_value(ly);
}

PadState touch_state() {
    PadState state;
    state.connected = true;
    for (const Control& c : controls)
        if (c.pad != pad_left_stick && (held_buttons & c.button)) state.buttons[c.pad] = true;
    state.axis_x = axis_from_stick(stick_x);
    state.axis_y = axis_from_stick(stick_y);
    return state;
}
