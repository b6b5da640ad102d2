// The tick grid's next tick, and the wait a benchmark puts in place of the
// clock's pacing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/console/clock.h"
#include "platform/console/display.h"

namespace {

TEST(TickGrid, TheNextTickIsAfterBothNowAndTheLastOne) {
    struct Case {
        uint64_t now_us, last_tick, tick;
        // clang-format off
    } cases[] = {
        {0, 0, 1},             // the first tick after the start
        {16666, 0, 1},         // just before tick 1
        {16667, 0, 2},         // tick 1 is due: the next one after now
        {1000000, 10, 61},     // a second in: tick 60 has come, 61 is next
        {1000000, 61, 62},     // a tick already taken is not given twice
        {1000000, 500, 501},   // the last tick ahead of the clock stays the floor
    };
    // clang-format on
    for (const Case& c : cases) {
        uint64_t last = c.last_tick;
        EXPECT_EQ(claim_next_tick(c.now_us, last), c.tick) << c.now_us << " " << c.last_tick;
        EXPECT_EQ(last, c.tick);
    }
}

std::vector<uint64_t> waits;
void counting_wait(uint64_t& last_tick) {
    waits.push_back(last_tick);
    ++last_tick;
}

TEST(TickWait, AWaitSetInThePacingsPlaceServesTheVerticalBlankUntilTakenBack) {
    waits.clear();
    set_tick_wait(counting_wait);
    for (int i = 0; i < 20; ++i) sceDisplayWaitVblankStart();
    set_tick_wait(nullptr);
    ASSERT_EQ(waits.size(), 20u);
    // One tick a blank: the clock's pacing, which would claim a tick after
    // now as well, did not run beside the wait.
    for (size_t i = 1; i < waits.size(); ++i) EXPECT_EQ(waits[i], waits[i - 1] + 1);

    // The clock's own pacing again: the blank falls on a tick after now.
    const uint64_t before = console_now_us();
    sceDisplayWaitVblankStart();
    EXPECT_EQ(waits.size(), 20u);
    EXPECT_GE(uint64_t(vblank_time_ms()) * 1000 + 1000, before);
}

}  // namespace
