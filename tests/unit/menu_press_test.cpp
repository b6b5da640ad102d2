// Which samples the menus count as presses.
#include <gtest/gtest.h>

#include <vector>

#include "menus/press.h"
#include "platform/console/ctrl.h"

namespace {

// Each button is a bit of its own, so a combination is the OR of its buttons and compares as one
// word.
constexpr uint32_t cross = PSP_CTRL_CROSS, right = PSP_CTRL_RIGHT, up = PSP_CTRL_UP;

// One run of samples through a fresh watch. Both lists need the same length, as the test compares
// the results whole.
struct press_case {
    const char* what;
    std::vector<uint32_t> samples;  // from the menu's first sample on
    std::vector<uint32_t> counted;  // what new_press gives for each
};

// clang-format off
const press_case cases[] = {
    {"held at entry: nothing until let go and pressed again",
     {cross, cross, cross, 0, cross, cross},
     {0, 0, 0, 0, cross, 0}},
    {"nothing at entry: a press counts on its first sample only", {0, right, right, right, 0, right}, {0, right, 0, 0, 0, right}},
    {"one word straight after another is a press of it", {0, right, cross}, {0, right, cross}},
    {"a combination counts as its own word, and let go to one button, that button",
     {0, right | cross, right, right},
     {0, right | cross, right, 0}},
    {"a button joining a held one makes a new word, and leaving it the old one again",
     {0, up, up | cross, up},
     {0, up, up | cross, up}},
    {"a press at the very first sample was held when the menu was entered", {right, 0, right}, {0, 0, right}},
};
// clang-format on

TEST(MenuPress, AWordCountsOnTheFirstSampleAfterAnotherWord) {
    for (const press_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The watch carries what was seen from one sample to the next, so each case needs a new
        // one; a shared one would take the last case's buttons into the next.
        press_watch watch;
        std::vector<uint32_t> counted;
        // The samples have to go in one by one and in order.
        for (uint32_t s : c.samples) counted.push_back(new_press(watch, s));
        EXPECT_EQ(counted, c.counted);
    }
}

}  // namespace
