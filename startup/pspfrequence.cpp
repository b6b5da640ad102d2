/*
 * Passes three clocks in one call, halving rounded down: 333 gives 166.
 */
#include "startup/pspfrequence.h"

#include "platform/console/power.h"

int pspfrequence(int frequency) { return scePowerSetClockFrequency(frequency, frequency, frequency / 2); }
