#include "platform/host/gamepad.h"

#include <emscripten/html5.h>

#include "platform/web/touch.h"

// The browser's gamepads through the Gamepad API, merged with the page's
// touch controls into the one pad the controller reads with the keyboard.
namespace {

struct BrowserButton {
    int index;  // the Gamepad API's standard mapping
    PadPosition to;
};

// A B X Y, the shoulders, back and start, the d-pad, each where the desktop's
// pad (sdl12-compat's game-controller layout) has it.
// clang-format off
constexpr BrowserButton browser_buttons[] = {
    {0, pad_a},              {1, pad_b},               {2, pad_x},         {3, pad_y},
    {4, pad_left_shoulder},  {5, pad_right_shoulder},  {8, pad_back},      {9, pad_start},
    {12, pad_dpad_up},       {13, pad_dpad_down},      {14, pad_dpad_left}, {15, pad_dpad_right},
};
// clang-format on

bool sampled = false;

// The browser names no pad until one is pressed, and tells the page so by an
// event; until then the page asks for none. The first question stops the
// page's thread while the browser looks for pads, and every pass would ask.
bool pad_announced = false;

EM_BOOL announced(int, const EmscriptenGamepadEvent*, void*) {
    pad_announced = true;
    return EM_FALSE;
}

int16_t axis_value(double v) {
    if (v <= -1) return -32767;
    if (v >= 1) return 32767;
    return int16_t(v * 32767);
}

// The first pad connected; one plugged in later is found at the next sample.
PadState browser_pad() {
    PadState state;
    if (!sampled) return state;
    EmscriptenGamepadEvent pad;
    for (int i = 0, n = emscripten_get_num_gamepads(); i < n; ++i) {
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
        state.connected = true;
        for (const auto& bb : browser_buttons)
            if (bb.index < pad.numButtons && pad.digitalButton[bb.index]) state.buttons[bb.to] = true;
        if (pad.numAxes >= 2) {
            state.axis_x = axis_value(pad.axis[0]);
            state.axis_y = axis_value(pad.axis[1]);
        }
        break;
    }
    return state;
}

bool off_centre(int16_t axis) { return stick_from_axis(axis) != stick_rest; }

// As the desktop merges the keyboard and the pad: buttons together, each axis
// from whichever holds it off its rest.
PadState merged(PadState into, const PadState& other) {
    into.connected = true;
    for (int i = 0; i < pad_button_count; ++i) into.buttons[i] = into.buttons[i] || other.buttons[i];
    if (!off_centre(into.axis_x)) into.axis_x = other.axis_x;
    if (!off_centre(into.axis_y)) into.axis_y = other.axis_y;
    return into;
}

}  // namespace

void gamepad_watch(const std::string&) {}

void gamepad_poll_at(uint64_t) {
    static const bool listening =
        emscripten_set_gamepadconnected_callback(nullptr, EM_FALSE, announced) == EMSCRIPTEN_RESULT_SUCCESS;
    sampled = (pad_announced || !listening) && emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS;
}

void gamepad_poll() { gamepad_poll_at(0); }

PadState gamepad_state() { return merged(touch_state(), browser_pad()); }
