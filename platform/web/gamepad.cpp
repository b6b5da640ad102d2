#include "platform/host/gamepad.h"

#include <emscripten/html5.h>

#include "platform/web/touch.h"

// The browser's gamepads through the Gamepad API, merged with the page's
// touch controls into the one pad the controller reads with the keyboard.
namespace {

struct BrowserButton {
    int index;  // the Gamepad API's standard mapping
    uint32_t button;
};

// A B X Y, the shoulders, back and start, the d-pad.
// clang-format off
constexpr BrowserButton browser_buttons[] = {
    {0, PSP_CTRL_CROSS},     {1, PSP_CTRL_CIRCLE},    {2, PSP_CTRL_SQUARE},  {3, PSP_CTRL_TRIANGLE},
    {4, PSP_CTRL_LTRIGGER},  {5, PSP_CTRL_RTRIGGER},  {8, PSP_CTRL_SELECT},  {9, PSP_CTRL_START},
    {12, PSP_CTRL_UP},       {13, PSP_CTRL_DOWN},     {14, PSP_CTRL_LEFT},   {15, PSP_CTRL_RIGHT},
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

// The desktop's pad reads in sdl12-compat's layout: each browser button goes
// to the place that layout gives its console button.
void press(PadState& state, uint32_t button) {
    for (const auto& pb : pad_buttons)
        if (pb.button == button) state.buttons[pb.index] = true;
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
            if (bb.index < pad.numButtons && pad.digitalButton[bb.index]) press(state, bb.button);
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
