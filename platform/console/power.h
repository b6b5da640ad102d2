// Power service ("scePower").
#pragma once

// The clocks in MHz. A desktop has nothing to set: the request is only traced.
int scePowerSetClockFrequency(int pllfreq, int cpufreq, int busfreq);
