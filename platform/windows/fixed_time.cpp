#include "platform/seams/fixed_time.h"

#include <windows.h>

#include <atomic>

// MinGW's <time.h> makes time() an inline call of the C runtime's _time64,
// through its import slot, which no linker wrap can reach. The program
// carries its own _time64 and the slot that leads to it instead: every
// time() of the program comes here, the libraries' DLLs keep their own.
namespace {
std::atomic<bool> fixed{false};
std::atomic<time_t> fixed_seconds{0};

// As the C runtime counts it: seconds since 1970 in UTC.
time_t system_seconds() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks;
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    constexpr unsigned long long ticks_1601_to_1970 = 116444736000000000ULL;
    return time_t((ticks.QuadPart - ticks_1601_to_1970) / 10000000ULL);
}
}  // namespace

void fix_time(time_t seconds) {
    fixed_seconds = seconds;
    fixed = true;
}

extern "C" time_t pellorix_time64(time_t* result) {
    time_t seconds = fixed ? fixed_seconds.load() : system_seconds();
    if (result) *result = seconds;
    return seconds;
}
