#include "platform/web/touch.h"

#include <emscripten.h>

#include "platform/console/clock.h"
#include "platform/wraps/wraps.h"

namespace {
unsigned held_buttons = 0;
// Buttons touched since the last sample: a touch that ends before it is held
// in it, once.
unsigned touched_buttons = 0;
uint8_t stick_x = stick_rest, stick_y = stick_rest;

uint8_t stick_value(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// The inverse of stick_from_axis: the axis value that reads back as v.
int16_t axis_from_stick(uint8_t v) { return int16_t(int(v) * 256 - 32768); }

// START by touch is one press, however long the finger stays: the game is
// told START from the first sample after the finger comes down, on at most
// press_samples samples and within press_us of that first one, then not
// again until the finger lifts and comes down anew. The pause's own waits
// (half a second before it reads, a tenth after it resumes) are longer than
// press_us, so neither reads the press that began or ended it a second time.
// A finger lifted before any sample still presses, once.
constexpr int press_samples = 3;
constexpr uint64_t press_us = 50000;
struct StartPress {
    bool coming = false;  // pressed, not yet told
    int told = 0;         // samples told so far, of press_samples
    uint64_t first_us = 0;
} start;

bool start_told(uint64_t now_us) {
    if (start.coming) {
        start = {false, 0, now_us};
    } else if (start.told == 0 || start.told >= press_samples) {
        return false;
    }
    if (start.told >= press_samples || now_us - start.first_us >= press_us) {
        start.told = press_samples;
        return false;
    }
    ++start.told;
    return true;
}

// A page shown again after being hidden: a game that was running is paused,
// as a START by touch would pause it. The console layer sees no screens, only
// what they call: a game's pass ends in a flip and waits for the next
// vertical blank, and the menus do the same, where START does nothing; the
// pause flips its picture and then waits in SDL_Delay, and its reads have no
// flip between them. So the press is given to the first sample after the
// page is shown only when a frame was flipped since the sample before, with
// no SDL_Delay since that flip; else it is dropped, and a pause stays as it
// was.
bool shown_again = false;
bool flipped_since_sample = false;
bool delayed_since_flip = false;
}  // namespace

// The page's touch controls call this at every change: the console's button
// bits OR'ed, the stick 0-255 on each axis (128 at rest). The state stays
// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE void pellorix_set_touch(unsigned buttons, int lx, int ly) {
    if ((buttons & PSP_CTRL_START) && !(held_buttons & PSP_CTRL_START)) start.coming = true;
    touched_buttons |= buttons & ~held_buttons;
    held_buttons = buttons;
    stick_x = stick_value(lx);
    stick_y = stick_value(ly);
}

// The page calls this when it is shown again after being hidden
// (platform/web/page_life.js).
extern "C" EMSCRIPTEN_KEEPALIVE void pellorix_page_shown() { shown_again = true; }

void touch_saw_flip() {
    flipped_since_sample = true;
    delayed_since_flip = false;
}

void __wrap_SDL_Delay(Uint32 ms) {
    delayed_since_flip = true;
    __real_SDL_Delay(ms);
}

PadState touch_state() {
    if (shown_again) {
        shown_again = false;
        if (flipped_since_sample && !delayed_since_flip) start.coming = true;
    }
    flipped_since_sample = false;
    unsigned buttons = (held_buttons | touched_buttons) & ~unsigned(PSP_CTRL_START);
    touched_buttons = 0;
    if (start_told(console_now_us())) buttons |= PSP_CTRL_START;
    PadState state;
    state.connected = true;
    for (const Control& c : controls)
        if (c.pad != pad_left_stick && (buttons & c.button)) state.buttons[c.pad] = true;
    state.axis_x = axis_from_stick(stick_x);
    state.axis_y = axis_from_stick(stick_y);
    return state;
}
