#include "platform/desktop/gamepad.h"

// The browser's gamepads do not reach the web edition's controller: the
// keyboard alone plays it.
void gamepad_poll() {}
void gamepad_poll_at(uint64_t) {}
PadState gamepad_state() { return PadState{}; }
