// The controls, written once: each with its name, its console button, what it
// does and where a gamepad has it. The keymap, keys.conf, --help, the
// controller script's button names, the recordings and every edition's pads
// read this table.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/console/ctrl.h"

// Where a pad's buttons are, in sdl12-compat's game-controller layout, whose
// numbers the Linux edition reads as they are; the other editions' pads are
// moved into it. Axes 0 and 1 are the left stick.
enum PadPosition : int {
    pad_left_stick = -1,  // no button: the stick's ways are its axes
    pad_a,
    pad_b,
    pad_x,
    pad_y,
    pad_back,
    pad_guide,
    pad_start,
    pad_left_stick_click,
    pad_right_stick_click,
    pad_left_shoulder,
    pad_right_shoulder,
    pad_dpad_up,
    pad_dpad_down,
    pad_dpad_left,
    pad_dpad_right,
    pad_button_count,
};

// What --help calls each pad button, in the order above.
constexpr const char* pad_button_names[] = {
    "A",
    "B",
    "X",
    "Y",
    "Back",
    "Guide",
    "Start",
    "the left stick's click",
    "the right stick's click",
    "LB",
    "RB",
    "d-pad up",
    "d-pad down",
    "d-pad left",
    "d-pad right",
};
static_assert(sizeof pad_button_names / sizeof pad_button_names[0] == pad_button_count, "a name for every pad button");

// What a key can stand for: a console button, or the stick pushed one way
// (button 0). Every field must be given: a control without its use or its
// place on the pad does not build.
struct Control {
    const char* name;  // as keys.conf, --help and controller scripts write it
    uint32_t button;   // the console's button, 0 for a way of the stick
    const char* use;   // what it does, as --help says
    PadPosition pad;   // where a gamepad has it
    consteval Control(const char* name, uint32_t button, const char* use, PadPosition pad)
        : name(name), button(button), use(use), pad(pad) {}
};

// In --help's order.
constexpr Control controls[] = {
    {"UP", PSP_CTRL_UP, "title menu: Play; in a game: screenshot", pad_dpad_up},
    {"DOWN", PSP_CTRL_DOWN, "title menu: Exit", pad_dpad_down},
    {"LEFT", PSP_CTRL_LEFT, "world selection: move left", pad_dpad_left},
    {"RIGHT", PSP_CTRL_RIGHT, "world selection: move right", pad_dpad_right},
    {"CROSS", PSP_CTRL_CROSS, "confirm; in a game: fire down", pad_a},
    {"CIRCLE", PSP_CTRL_CIRCLE, "in a game: fire right", pad_b},
    {"SQUARE", PSP_CTRL_SQUARE, "in a game: fire left", pad_x},
    {"TRIANGLE", PSP_CTRL_TRIANGLE, "in a game: fire up", pad_y},
    {"LTRIGGER", PSP_CTRL_LTRIGGER, "(unused)", pad_left_shoulder},
    {"RTRIGGER", PSP_CTRL_RTRIGGER, "(unused)", pad_right_shoulder},
    {"START", PSP_CTRL_START, "in a game: pause and resume", pad_start},
    {"SELECT", PSP_CTRL_SELECT, "quit (not in the pause)", pad_back},
    {"STICK_LEFT", 0, "fly left", pad_left_stick},
    {"STICK_RIGHT", 0, "fly right", pad_left_stick},
    {"STICK_UP", 0, "fly up", pad_left_stick},
    {"STICK_DOWN", 0, "fly down", pad_left_stick},
};
constexpr int control_count = int(sizeof controls / sizeof controls[0]);

// The stick's ways, by their place in the table.
constexpr int control_index(std::string_view name) {
    for (int c = 0; c < control_count; ++c)
        if (name == controls[c].name) return c;
    return -1;
}
enum StickControl {
    stick_left = control_index("STICK_LEFT"),
    stick_right = control_index("STICK_RIGHT"),
    stick_up = control_index("STICK_UP"),
    stick_down = control_index("STICK_DOWN"),
};

// The console's buttons no key or pad plays, which a controller script may
// still press and a recording name.
struct ConsoleButton {
    const char* name;
    uint32_t button;
};
constexpr ConsoleButton unplayed_buttons[] = {
    {"HOME", PSP_CTRL_HOME},
    {"HOLD", PSP_CTRL_HOLD},
    {"NOTE", PSP_CTRL_NOTE},
};

// The name of one console button (one bit) as a script writes it, or nullptr.
constexpr const char* button_name(uint32_t bit) {
    for (const Control& c : controls)
        if (c.button && c.button == bit) return c.name;
    for (const ConsoleButton& b : unplayed_buttons)
        if (b.button == bit) return b.name;
    return nullptr;
}

// The button of that name, as a script writes it (in capitals), or 0.
constexpr uint32_t button_named(std::string_view name) {
    for (const Control& c : controls)
        if (c.button && name == c.name) return c.button;
    for (const ConsoleButton& b : unplayed_buttons)
        if (name == b.name) return b.button;
    return 0;
}

constexpr bool table_is_whole() {
    for (int c = 0; c < control_count; ++c) {
        const Control& control = controls[c];
        if (!control.name || !*control.name || !control.use || !*control.use) return false;
        // A way of the stick is the pad's stick; a button is one of the pad's, or none.
        if ((control.button == 0) != (control.pad == pad_left_stick)) return false;
        if (control.pad >= pad_button_count) return false;
        for (int other = 0; other < c; ++other)
            if (std::string_view(control.name) == controls[other].name ||
                (control.button && control.button == controls[other].button) ||
                (control.pad != pad_left_stick && control.pad == controls[other].pad))
                return false;
    }
    for (const ConsoleButton& b : unplayed_buttons)
        for (const Control& c : controls)
            if (b.button == c.button || std::string_view(b.name) == c.name) return false;
    return true;
}
static_assert(table_is_whole(), "every control named, used and placed once");
static_assert(stick_left >= 0 && stick_right >= 0 && stick_up >= 0 && stick_down >= 0, "the stick's four ways");
