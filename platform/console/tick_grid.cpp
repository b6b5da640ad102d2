/*
 * Converts between microseconds and ticks, hands out ticks in rising order, and waits for the next
 * one through a replaceable function.
 */
#include "platform/console/clock.h"

namespace {
tick_wait replaced_wait = nullptr;
bool without_waits = false;

void next_tick_at_once(uint64_t& last_tick) { ++last_tick; }
}  // namespace

void run_unpaced(bool on) {
    without_waits = on;
    // Fills the same slot as set_tick_wait, so either value drops a wait set before.
    set_tick_wait(on ? next_tick_at_once : nullptr);
}

bool unpaced() { return without_waits; }

uint64_t tick_time(uint64_t tick) { return tick * 1000000 / ticks_per_second; }

uint64_t first_tick_after(uint64_t us) { return us * ticks_per_second / 1000000 + 1; }

uint64_t claim_next_tick(uint64_t now_us, uint64_t& last_tick) {
    uint64_t tick = first_tick_after(now_us);
    // No tick is claimed twice: with last_tick 7 and 5 computed, 8 is claimed.
    if (tick <= last_tick) tick = last_tick + 1;
    last_tick = tick;
    return tick;
}

void set_tick_wait(tick_wait wait) { replaced_wait = wait; }

void wait_for_next_tick(uint64_t& last_tick) {
    if (replaced_wait)
        replaced_wait(last_tick);
    else
        pace_to_next_tick(last_tick);
}
