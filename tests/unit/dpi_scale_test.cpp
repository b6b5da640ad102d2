// The Windows edition's default window scale: whole pixels, the frame kept at
// the size 2x has on a 96 DPI screen, within the scales --scale allows.
#include <gtest/gtest.h>

#include "platform/windows/dpi_scale.h"

namespace {
struct DpiCase {
    int dpi, scale;
};

constexpr DpiCase dpi_cases[] = {
    {96, 2},   // 100 %
    {120, 2},  // 125 %: 2.5, down to whole pixels
    {144, 3},  // 150 %
    {168, 3},  // 175 %
    {191, 3},  // just short of 200 %
    {192, 4},  // 200 %
    {240, 5},  // 250 %
    {288, 6},  // 300 %
    {480, 6},  // beyond --scale's largest
    {48, 1},   // 50 %
    {0, 1},    // a screen that tells nothing
};

TEST(DpiScale, LargestWholeScaleNotAboveTwiceTheDpiOver96) {
    for (const DpiCase& c : dpi_cases) EXPECT_EQ(scale_for_dpi(c.dpi), c.scale) << c.dpi << " DPI";
}
}  // namespace
