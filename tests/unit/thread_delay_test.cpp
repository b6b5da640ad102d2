// The thread's delay, which holds the start-up banner on screen: it waits on
// the console's clock at least what it is asked, and unpaced not at all. What
// the banner asks for is held by Startup.TracesClockBannerAndDelayInOrder.
#include <gtest/gtest.h>

#include "platform/console/clock.h"
#include "platform/console/thread.h"

namespace {

TEST(ThreadDelay, WaitsOnTheConsolesClockAtLeastWhatItIsAsked) {
    for (unsigned asked : {1u, 16667u, 250000u}) {
        const uint64_t before = console_now_us();
        EXPECT_EQ(sceKernelDelayThread(asked), 0);
        EXPECT_GE(console_now_us() - before, asked) << "asked " << asked << " us";
    }
}

TEST(ThreadDelay, UnpacedTakesNoTime) {
    run_unpaced(true);
    const uint64_t before = console_now_us();
    sceKernelDelayThread(60000000);  // a minute, were it paced
    const uint64_t took = console_now_us() - before;
    run_unpaced(false);
    EXPECT_LT(took, 30000000u);
}

}  // namespace
