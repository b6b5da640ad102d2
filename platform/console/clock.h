// The console layer's time: one 60 Hz tick grid for the controller and the
// vertical blank.
#pragma once
#include <cstdint>

constexpr uint64_t ticks_per_second = 60;

uint64_t console_now_us();
void sleep_us(uint64_t us);
// Tick numbers count from the console layer's start.
uint64_t first_tick_after(uint64_t us);
// When a tick falls, in microseconds of console time.
uint64_t tick_time(uint64_t tick);
// The next tick that is both after now and after last_tick, made the last one.
uint64_t claim_next_tick(uint64_t now_us, uint64_t& last_tick);

// Sleeps until the next tick that is both after now and after last_tick,
// then makes it the last one.
void wait_for_next_tick(uint64_t& last_tick);
// What waits for a tick in place of the clock's own pacing; a benchmark sets
// one that does not wait, to run the screens' passes back to back. nullptr
// gives the pacing back.
using tick_wait = void (*)(uint64_t& last_tick);
void set_tick_wait(tick_wait wait);
// The console as fast as the machine goes (pellorix --verify): every tick
// comes at once after the last, and the thread's delays (the banner's, the
// pause's SDL_Delay) take no time. A game plays the same, pass for pass.
// false gives the pacing back.
void run_unpaced(bool on = true);
bool unpaced();
// The clock's own pacing, which each edition's clock keeps in step with what
// its host shows.
void pace_to_next_tick(uint64_t& last_tick);
