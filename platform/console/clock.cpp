#include "platform/console/clock.h"

#include <chrono>

namespace {
const auto console_epoch = std::chrono::steady_clock::now();
}  // namespace

uint64_t tick_time(uint64_t tick) { return tick * 1000000 / ticks_per_second; }

uint64_t console_now_us() {
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - console_epoch)
                        .count());
}

uint64_t first_tick_after(uint64_t us) { return us * ticks_per_second / 1000000 + 1; }

void wait_for_next_tick(uint64_t& last_tick) {
    uint64_t tick = first_tick_after(console_now_us());
    if (tick <= last_tick) tick = last_tick + 1;
    last_tick = tick;
    uint64_t target = tick_time(tick);
    // sleep_for may wake a little early; the tick never comes before its time.
    for (uint64_t now = console_now_us(); now < target; now = console_now_us()) sleep_us(target - now);
}
