/*
 * Merges what the keyboard and the pad hold into one controller sample, by way of a map from
 * controls to keys. Buttons from both devices are joined, while each stick axis takes one source,
 * chosen by stick_axis. The map in force is a single shared object: use_keymap replaces it whole,
 * and the sampling overload without a map reads it at each call.
 */
#include "platform/host/keymap.h"

#include "platform/host/keyboard.h"
#include <strings.h>

namespace {
bool held(const Uint8* keys, int key_count, SDLKey key) {
    int index = key_index(key);
    // A key whose index falls outside the table counts as not held.
    return index >= 0 && index < key_count && keys[index];
}

bool any_held(const Uint8* keys, int key_count, const std::vector<SDLKey>& of) {
    for (SDLKey key : of)
        if (held(keys, key_count, key)) return true;
    return false;
}

// A key held alone wins over the pad; the two ways of an axis cancel out.
uint8_t stick_axis(bool low, bool high, int16_t pad_value) {
    // With both keys or neither held the pad's value decides, and that is 0, giving 128, when no
    // pad is connected.
    if (low != high) return low ? 0 : 255;
    return stick_from_axis(pad_value);
}

KeyMap& in_force() {
    static KeyMap map = default_keymap();
    return map;
}
}  // namespace

KeyMap default_keymap() {
    KeyMap map;
    // Keys are added in table order, so SELECT gets Return, then v.
    for (const auto& kb : key_buttons)
        for (int c = 0; c < control_count; ++c)
            if (controls[c].button == kb.button) map.keys[c].push_back(kb.key);
    map.keys[stick_left] = {key_stick_x.low};
    map.keys[stick_right] = {key_stick_x.high};
    map.keys[stick_up] = {key_stick_y.low};
    map.keys[stick_down] = {key_stick_y.high};
    return map;
}

const KeyMap& keymap_in_force() { return in_force(); }

void use_keymap(const KeyMap& map) { in_force() = map; }

int control_named(const std::string& name) {
    for (int c = 0; c < control_count; ++c)
        if (strcasecmp(controls[c].name, name.c_str()) == 0) return c;
    return -1;
}

// Moves the range up to 0..65535 and keeps the high byte: -32768 gives 0, 0 gives 128, 32767 gives
// 255.
uint8_t stick_from_axis(int16_t value) { return uint8_t((int(value) + 32768) >> 8); }

SceCtrlData sample_from_devices(const KeyMap& map, const Uint8* keys, int key_count, const PadState& pad) {
    SceCtrlData sample{};
    // Controls without a button bit are passed over here; the stick's keys are read below.
    for (int c = 0; c < control_count; ++c)
        if (controls[c].button && any_held(keys, key_count, map.keys[c])) sample.Buttons |= controls[c].button;
    int16_t pad_x = 0, pad_y = 0;
    if (pad.connected) {
        // The pad_left_stick test comes first because such a control is read from the axes, not
        // from pad.buttons.
        for (const Control& c : controls)
            if (c.pad != pad_left_stick && pad.buttons[c.pad]) sample.Buttons |= c.button;
        pad_x = pad.axis_x;
        pad_y = pad.axis_y;
    }
    sample.Lx = stick_axis(any_held(keys, key_count, map.keys[stick_left]),
                           any_held(keys, key_count, map.keys[stick_right]), pad_x);
    sample.Ly = stick_axis(any_held(keys, key_count, map.keys[stick_up]),
                           any_held(keys, key_count, map.keys[stick_down]), pad_y);
    return sample;
}

SceCtrlData sample_from_devices(const Uint8* keys, int key_count, const PadState& pad) {
    return sample_from_devices(keymap_in_force(), keys, key_count, pad);
}
