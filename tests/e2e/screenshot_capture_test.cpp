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

std::string name_of(int n) { return "screenshot." + std::to_string(n) + ".png"; }
std::string earlier_picture(int n) { return "an earlier screenshot, number " + std::to_string(n) + "\n"; }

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

TEST(ScreenshotEndToEnd, OneFilePerPressOfUp) {
    struct Case {
        const char* passes;
        int files;
    };
    const Case cases[] = {
        {"5 UP\n", 1},
        {"5 UP\n1 -\n5 UP\n", 2},
        {"1 UP\n1 UP+CIRCLE\n3 UP\n", 2},  // a combination let go to UP is a press of UP
        {"40 UP\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passes);
        test_support::ProgramRun run = run_script(into_game + c.passes + then_select);
        ASSERT_EQ(run.status, 0) << run.terminal_err;
        // One capture, so one query, a press.
        EXPECT_EQ(count_calls(run.trace_lines(), "sceDisplayGetFrameBuf"), c.files);
        std::vector<std::string> files = screenshots_in(run.dir);
        EXPECT_EQ(int(files.size()), c.files);
        for (const auto& f : files) {
            Image image = test_support::read_png(run.path(f));
            EXPECT_EQ(image.width, 480) << f;
            EXPECT_EQ(image.height, 272) << f;
        }
    }
}

// A sandbox holding screenshot.N.png for every N but `free_one` (none when -1),
// each with words of its own.
std::string sandbox_with_screenshots(int free_one) {
    std::string sandbox = test_support::make_sandbox();
    for (int n = 0; n < 999; ++n)
        if (n != free_one) test_support::write_file(sandbox + "/" + name_of(n), earlier_picture(n));
    return sandbox;
}

void expect_earlier_pictures_kept(const std::string& dir, int free_one) {
    int changed = 0;
    for (int n = 0; n < 999; ++n)
        if (n != free_one) changed += test_support::read_file(dir + "/" + name_of(n)) != earlier_picture(n);
    EXPECT_EQ(changed, 0) << "earlier screenshots changed";
}

TEST(ScreenshotEndToEnd, TheOneFreeNameIsTakenAndTheOthersKept) {
    // Free at 0, every draw but one goes on past 998.
    for (int free_one : {0, 500}) {
        SCOPED_TRACE(free_one);
        std::string sandbox = sandbox_with_screenshots(free_one);
        test_support::Options options;
        options.script = into_game + "1 UP\n1 -\n" + then_select;
        test_support::ProgramRun run = test_support::run_in(sandbox, options);
        ASSERT_EQ(run.status, 0) << run.terminal_err;
        Image written = test_support::read_png(run.path(name_of(free_one)));
        EXPECT_EQ(written.width, 480);
        EXPECT_EQ(written.height, 272);
        expect_earlier_pictures_kept(run.dir, free_one);
        EXPECT_EQ(screenshots_in(run.dir).size(), 999u);
    }
}

TEST(ScreenshotEndToEnd, EveryNameTakenWritesNothingAndSaysSo) {
    std::string sandbox = sandbox_with_screenshots(-1);
    test_support::Options options;
    // SELECT after it ends the game: the game went on past the capture.
    options.script = into_game + "1 UP\n1 -\n" + then_select;
    test_support::ProgramRun run = test_support::run_in(sandbox, options);
    ASSERT_EQ(run.status, 0) << run.terminal_err;
    expect_earlier_pictures_kept(run.dir, -1);
    EXPECT_EQ(screenshots_in(run.dir).size(), 999u);
    EXPECT_EQ(count_calls(run.trace_lines(), "sceDisplayGetFrameBuf"), 0) << "nothing to capture into";
    std::string said = run.read("stderr.txt");
    EXPECT_NE(said.find("every name"), std::string::npos) << said;
    EXPECT_NE(said.find("is taken"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
