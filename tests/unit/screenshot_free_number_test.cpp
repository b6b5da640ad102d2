// The number a screenshot takes when the one drawn is taken.
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>

#include "screenshot/screenshot.h"

namespace {

// The constructor is not explicit, so a case can list its taken numbers in braces, and {} means
// none. Numbers are used as indexes unchecked and must lie below screenshot_numbers.
struct taken_numbers {
    bool taken[screenshot_numbers] = {};
    taken_numbers(std::initializer_list<int> numbers) {
        for (int n : numbers) taken[n] = true;
    }
};

// The search only goes up and wraps once past 998: wanted 996 with 996, 997, 998, 0 and 1 taken
// ends at 2.
TEST(ScreenshotFreeNumber, CountsUpFromTheNumberDrawnAndAfter998GoesOnFrom0) {
    const struct {
        const char* what;
        int wanted;
        taken_numbers taken;
        int expected;
    } cases[] = {
        {"free: the number itself", 417, {}, 417},
        {"free, others taken", 417, {416, 418}, 417},
        {"taken: the next", 417, {417}, 418},
        {"a run taken: the first after it", 417, {417, 418, 419}, 420},
        {"a gap is skipped over only upwards", 417, {416, 417, 419}, 418},
        {"0 taken", 0, {0}, 1},
        {"998 taken: 0", 998, {998}, 0},
        {"998 and 0 taken: 1", 998, {998, 0}, 1},
        {"the top taken from below: on through 0", 996, {996, 997, 998, 0, 1}, 2},
        {"up, not down, though 499 is free", 500, {500, 501, 502}, 503},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(free_screenshot_number(c.wanted, c.taken.taken), c.expected) << c.what;
    }
}

// The remainder is the one from 0 to 998, while % in C++ takes the sign of the left side: -1 % 999
// is -1, which has to become 998. INT_MIN is here because its negative does not fit in an int.
TEST(ScreenshotFreeNumber, AWantedOutside0To998CountsFromItsRemainder) {
    const struct {
        int wanted;
        taken_numbers taken;
        int expected;
    } cases[] = {
        {999, {}, 0},
        {1000, {}, 1},
        {1997, {}, 998},
        {1998, {}, 0},
        {999, {0}, 1},        // from the remainder on, as from 0 itself
        {1997, {998}, 0},     // and past 998 to 0
        {-1, {}, 998},        // below 0: the remainder that is 0 to 998
        {-998, {}, 1},
        {-999, {}, 0},
        {-1000, {998}, 0},
        {INT_MAX, {}, 280},   // 2 147 483 647 = 2 149 633 x 999 + 280
        {INT_MIN, {}, 718},   // -2 147 483 648 = -2 149 634 x 999 + 718
    };
    for (const auto& c : cases) {
        EXPECT_EQ(free_screenshot_number(c.wanted, c.taken.taken), c.expected) << "wanted " << c.wanted;
    }
}

// Starting just above the free number is the longest way: from 501 to 500 the search passes
// through every other number first.
TEST(ScreenshotFreeNumber, OneFreeNumberIsFoundFromEveryStart) {
    for (int free_one : {0, 1, 500, 997, 998}) {
        bool taken[screenshot_numbers];
        for (bool& t : taken) t = true;
        taken[free_one] = false;
        for (int wanted = 0; wanted < screenshot_numbers; ++wanted)
            ASSERT_EQ(free_screenshot_number(wanted, taken), free_one) << "from " << wanted;
    }
}

// With nothing free the search must stop after one round. -1 can stand for none because no
// screenshot has that number.
TEST(ScreenshotFreeNumber, AllTakenGivesNone) {
    bool taken[screenshot_numbers];
    for (bool& t : taken) t = true;
    for (int wanted : {0, 417, 998}) EXPECT_EQ(free_screenshot_number(wanted, taken), -1) << wanted;
}

}  // namespace
