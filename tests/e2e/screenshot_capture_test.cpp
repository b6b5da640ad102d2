// UP during a game, through the whole program: the files it leaves beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/screenshot_scripts.h"
#include "tests/support/run_program.h"

namespace {

using namespace shot_e2e;
using test_support::Image;

test_support::ProgramRun run_script(const std::string& script) {
    test_support::Options options;
    options.script = script;
    return test_support::run_pellorix(options);
}

TEST(ScreenshotEndToEnd, UpWritesWhatTheSnapShows) {
    // The snap is taken as the UP sample is peeked; the pass does not draw
    // before it captures, so both see the same shown frame.
    test_support::ProgramRun run = run_script(into_game + "snap shown.ppm\n1 UP\n1 -\n" + then_select);
    ASSERT_EQ(run.status, 0) << run.terminal_err;
    std::vector<std::string> files = screenshots_in(run.dir);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_LE(std::stoi(files[0].substr(11)), 998);

    Image shown = test_support::read_ppm(run.path("shown.ppm"));
    Image written = test_support::read_png(run.path(files[0]));
    ASSERT_EQ(shown.width, 480);
    ASSERT_EQ(written.width, 480);
    ASSERT_EQ(written.height, 272);
    // A blank frame would match a blank capture of anything.
    EXPECT_FALSE(std::equal(shown.rgb.begin() + 3, shown.rgb.end(), shown.rgb.begin())) << "the game showed one colour";
    EXPECT_TRUE(written == shown) << "the screenshot differs from the frame shown";
    EXPECT_EQ(count_calls(run.trace_lines(), "sceDisplayGetFrameBuf"), 1);
}

TEST(ScreenshotEndToEnd, HoldingUpWritesOneFilePerPass) {
    constexpr int passes = 20;
    test_support::ProgramRun run = run_script(into_game + std::to_string(passes) + " UP\n" + then_select);
    ASSERT_EQ(run.status, 0) << run.terminal_err;
    // One capture, so one query, a pass.
    EXPECT_EQ(count_calls(run.trace_lines(), "sceDisplayGetFrameBuf"), passes);
    // Numbers drawn from 999 repeat now and then, and a repeat overwrites:
    // more than three repeats in 20 draws is about one run in 50,000.
    std::vector<std::string> files = screenshots_in(run.dir);
    EXPECT_LE(int(files.size()), passes);
    EXPECT_GE(int(files.size()), passes - 3);
    for (const auto& f : files) {
        Image image = test_support::read_png(run.path(f));
        EXPECT_EQ(image.width, 480) << f;
        EXPECT_EQ(image.height, 272) << f;
    }
}

}  // namespace
