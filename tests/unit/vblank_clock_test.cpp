// The time of the vertical blank: the tick's own time on the 60 Hz grid, not
// the time the thread woke after it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/console/clock.h"
#include "platform/console/display.h"

namespace {

bool on_the_grid(uint32_t ms) {
    // Some tick k has floor(k * 1000 / 60) == ms.
    uint64_t k = uint64_t(ms) * 60 / 1000;
    for (uint64_t t = k; t <= k + 1; ++t)
        if (tick_time(t) / 1000 == ms) return true;
    return false;
}

TEST(VblankClock, EveryBlankIsOnTheGridAndAtLeastSixteenMillisecondsAfterTheLast) {
    srand(7);
    sceDisplayWaitVblankStart();
    uint32_t last = vblank_time_ms();
    int one_tick_apart = 0;
    for (int pass = 0; pass < 40; ++pass) {
        // A pass of some length, then the wait as the game's loop makes it.
        sleep_us(uint64_t(rand() % 9000));
        sceDisplayWaitVblankStart();
        uint32_t now = vblank_time_ms();
        ASSERT_TRUE(on_the_grid(now)) << now;
        ASSERT_GE(now - last, 16u);
        one_tick_apart += now - last <= 17;
        last = now;
    }
    // However late each wake-up, blanks a tick apart are 16 or 17 ms apart.
    EXPECT_GT(one_tick_apart, 0);
}

TEST(VblankClock, TickTimesAreSixteenOrSeventeenMillisecondsApart) {
    for (uint64_t k = 0; k < 600; ++k) {
        uint64_t d = tick_time(k + 1) / 1000 - tick_time(k) / 1000;
        EXPECT_TRUE(d == 16 || d == 17) << k;
    }
}

}  // namespace
