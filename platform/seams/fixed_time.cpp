#include "platform/seams/fixed_time.h"

#include <atomic>

#include "platform/wraps/wraps.h"

// The build links every call of time() to __wrap_time, and __real_time to the
// C library's own (platform/wraps/wraps.h).

namespace {
std::atomic<bool> fixed{false};
std::atomic<time_t> fixed_seconds{0};
}  // namespace

void fix_time(time_t seconds) {
    fixed_seconds = seconds;
    fixed = true;
}

extern "C" time_t __wrap_time(time_t* result) {
    if (!fixed) return __real_time(result);
    time_t seconds = fixed_seconds;
    if (result) *result = seconds;
    return seconds;
}
