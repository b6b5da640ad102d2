/*
 * Records the requested clocks in the trace and always reports success.
 */
#include "platform/console/power.h"

#include "platform/seams/trace.h"

int scePowerSetClockFrequency(int pllfreq, int cpufreq, int busfreq) {
    trace_call("scePowerSetClockFrequency", {pllfreq, cpufreq, busfreq});
    return 0;
}
