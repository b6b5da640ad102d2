#include "platform/console/clock.h"

#include <chrono>

namespace {
const auto console_epoch = std::chrono::steady_clock::now();
}  // namespace

uint64_t console_now_us() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - console_epoch)
            .count());
}

void pace_to_next_tick(uint64_t& last_tick) {
    const uint64_t target = tick_time(claim_next_tick(console_now_us(), last_tick));
    // sleep_for may wake a little early; the tick never comes before its time.
    for (uint64_t now = console_now_us(); now < target; now = console_now_us()) sleep_us(target - now);
}
