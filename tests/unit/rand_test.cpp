// The console layer's rand() against the C library's own: the same numbers for
// every seed, so that a game recorded here plays the same in every edition.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/console/rand.h"
#include "platform/wraps/wraps.h"

namespace {

constexpr unsigned seeds[] = {0, 1, 2, 460, 1700000000, 0x7fffffff, 0x80000000, 0xfffffffe, 0xffffffff};

TEST(Rand, EverySeedGivesTheCLibrarysSequence) {
    for (unsigned seed : seeds) {
        __real_srand(seed);
        srand(seed);
        for (int i = 0; i < 2000; ++i) {
            int expected = __real_rand();
            ASSERT_EQ(rand(), expected) << "seed " << seed << ", draw " << i;
        }
    }
}

TEST(Rand, SeedZeroIsSeedOne) {
    Rand_state zero = rand_seeded(0);
    Rand_state one = rand_seeded(1);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(rand_next(zero), rand_next(one)) << "draw " << i;
}

TEST(Rand, SrandStartsTheSequenceAgain) {
    srand(1700000000);
    int first[8];
    for (int& n : first) n = rand();
    rand();
    srand(1700000000);
    for (int n : first) EXPECT_EQ(rand(), n);
}

}  // namespace
