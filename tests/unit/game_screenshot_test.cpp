// UP in a game: one screenshot a press, while the fire buttons act at every pass.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/partie.h"
#include "tests/unit/screenshot_fixture.h"

namespace {

constexpr uint32_t up_button = PSP_CTRL_UP, triangle = PSP_CTRL_TRIANGLE, cross = PSP_CTRL_CROSS;

// The game's passes run in a scratch directory that stands in for the program's.
using GameScreenshots = shot_test::ScreenInScratchDir;

TEST_F(GameScreenshots, OnePerPressOfUpAlone) {
    struct Case {
        const char* what;
        std::vector<uint32_t> passes;  // the button word of each pass, from the game's first
        size_t screenshots;
    };
    const Case cases[] = {
        {"held from the first pass", {up_button, up_button, up_button, up_button, up_button}, 1},
        {"pressed twice", {0, up_button, up_button, 0, up_button}, 2},
        {"after a fire button", {cross, up_button, triangle, up_button}, 2},
        {"a combination takes none, and let go to UP is a press", {up_button, up_button | triangle, up_button}, 2},
        {"never alone", {up_button | triangle, up_button | cross}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        partie p{};
        for (uint32_t word : c.passes) {
            p.pad.Buttons = word;
            act_on_buttons(p, screen);
        }
        std::vector<std::string> files = dir.names();
        EXPECT_EQ(files.size(), c.screenshots);
        for (const std::string& f : files) std::remove(dir.file(f).c_str());
    }
}

}  // namespace
