#include <emscripten.h>

#include "platform/console/clock.h"

// The browser only draws and takes keys while the program waits, so every
// wait hands control back to it, rounded up to its millisecond timers.
void sleep_us(uint64_t us) { emscripten_sleep(unsigned((us + 999) / 1000)); }
