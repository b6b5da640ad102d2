// nomduscreenshot through the console's display: the names it gives and what
// lands in them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screenshot/screenshot.h"
#include "tests/support/run_program.h"
#include "tests/unit/screenshot_fixture.h"

namespace {

using shot_test::scratch_dir;

// The program's directory stands in as the working directory for one test.
struct ScreenshotNames : shot_test::ScreenInScratchDir {
    void show(Uint8 r, Uint8 g, Uint8 b) {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, r, g, b));
        SDL_Flip(screen);
    }
    // The whole picture in the file is the colour shown.
    void expect_picture(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
        test_support::Image image = test_support::read_png(dir.file(name));
        ASSERT_EQ(image.width, 480) << name;
        ASSERT_EQ(image.height, 272) << name;
        std::vector<uint8_t> expected;
        for (int i = 0; i < 480 * 272; ++i) expected.insert(expected.end(), {r, g, b});
        EXPECT_TRUE(image.rgb == expected)
            << name << " starts with " << int(image.rgb[0]) << "," << int(image.rgb[1]) << "," << int(image.rgb[2]);
    }
};

TEST_F(ScreenshotNames, NumberGoesBetweenBaseAndExtension) {
    const struct {
        int number;
        const char* name;
    } cases[] = {{7, "screenshot.7.png"}, {0, "screenshot.0.png"}, {998, "screenshot.998.png"}};
    show(40, 90, 200);
    for (const auto& c : cases) {
        EXPECT_EQ(nomduscreenshot("screenshot", c.number, ".png"), 1);
        expect_picture(c.name, 40, 90, 200);
    }
    std::vector<std::string> names = dir.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"screenshot.0.png", "screenshot.7.png", "screenshot.998.png"}));
}

TEST_F(ScreenshotNames, ATakenNumberGoesToTheNextFreeOneAndKeepsTheEarlierPicture) {
    show(255, 0, 0);
    nomduscreenshot("screenshot", 7, ".png");
    show(0, 0, 255);
    nomduscreenshot("screenshot", 7, ".png");
    show(0, 255, 0);
    nomduscreenshot("screenshot", 7, ".png");
    std::vector<std::string> names = dir.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"screenshot.7.png", "screenshot.8.png", "screenshot.9.png"}));
    expect_picture("screenshot.7.png", 255, 0, 0);
    expect_picture("screenshot.8.png", 0, 0, 255);
    expect_picture("screenshot.9.png", 0, 255, 0);
}

TEST_F(ScreenshotNames, After998TheCountGoesOnFrom0) {
    test_support::write_file(dir.file("screenshot.998.png"), "kept");
    show(9, 8, 7);
    nomduscreenshot("screenshot", 998, ".png");
    EXPECT_EQ(test_support::read_file(dir.file("screenshot.998.png")), "kept");
    expect_picture("screenshot.0.png", 9, 8, 7);
}

TEST_F(ScreenshotNames, ALinkUnderTheNameIsNotWrittenThrough) {
    // Whatever the name is, even a link to a file elsewhere, it is left alone.
    const std::string target = dir.file("elsewhere.txt");
    test_support::write_file(target, "not a picture");
    ASSERT_EQ(symlink(target.c_str(), dir.file("screenshot.5.png").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("nowhere").c_str(), dir.file("screenshot.6.png").c_str()), 0);
    show(1, 2, 3);
    nomduscreenshot("screenshot", 5, ".png");
    EXPECT_EQ(test_support::read_file(target), "not a picture");
    EXPECT_FALSE(test_support::file_exists(dir.file("nowhere"))) << "a dangling link was followed";
    expect_picture("screenshot.7.png", 1, 2, 3);
}

TEST_F(ScreenshotNames, NameIsCutToItsBuffer) {
    // 255 characters and the NUL fill the 256 bytes; the rest is dropped.
    std::string base(300, 'a');
    show(1, 2, 3);
    EXPECT_EQ(nomduscreenshot(base.c_str(), 12, ".png"), 1);
    EXPECT_EQ(dir.names(), std::vector<std::string>{std::string(255, 'a')});
}

TEST_F(ScreenshotNames, FailedCaptureStillReturnsOne) {
    EXPECT_EQ(nomduscreenshot("missing/screenshot", 4, ".png"), 1);
    EXPECT_TRUE(dir.names().empty());
}

}  // namespace
