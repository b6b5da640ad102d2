/*
 * Merges keyboard and pad into one controller sample, keeping no state between calls. Buttons held
 * on either device are combined; a stick axis follows its keys when exactly one is held, else the
 * pad.
 */
#include "platform/console/keymap.h"

#include "platform/console/keyboard.h"

namespace {
bool held(const Uint8* keys, int key_count, SDLKey key) {
    int index = key_index(key);
    return index >= 0 && index < key_count && keys[index];
}

// A key held alone wins over the pad; the two keys of an axis cancel out.
uint8_t stick_axis(const Uint8* keys, int key_count, KeyAxis axis, int16_t pad_value) {
    bool low = held(keys, key_count, axis.low), high = held(keys, key_count, axis.high);
    if (low != high) return low ? 0 : 255;
    return stick_from_axis(pad_value);
}
}  // namespace

// Adding 32768 gives 0..65535, and the shift keeps the high byte: 0 becomes 32768 >> 8 = 128.
uint8_t stick_from_axis(int16_t value) { return uint8_t((int(value) + 32768) >> 8); }

SceCtrlData sample_from_devices(const Uint8* keys, int key_count, const PadState& pad) {
    SceCtrlData sample{};
    for (const auto& kb : key_buttons)
        if (held(keys, key_count, kb.key)) sample.Buttons |= kb.button;
    // Without a pad these stay 0, which converts to the rest position.
    int16_t pad_x = 0, pad_y = 0;
    if (pad.connected) {
        for (const auto& pb : pad_buttons)
            if (pad.buttons[pb.index]) sample.Buttons |= pb.button;
        pad_x = pad.axis_x;
        pad_y = pad.axis_y;
    }
    sample.Lx = stick_axis(keys, key_count, key_stick_x, pad_x);
    sample.Ly = stick_axis(keys, key_count, key_stick_y, pad_y);
    return sample;
}
