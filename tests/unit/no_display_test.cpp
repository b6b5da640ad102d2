// Which video drivers count as no display: those that draw nowhere, unless
// SDL_VIDEODRIVER asked for them.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/no_display.h"

TEST(NoDisplay, DriversThatDrawNowhereCountOnlyWhenNotAskedFor) {
    struct Case {
        const char* chosen;
        const char* asked;
        bool refused;
    };
    const Case cases[] = {
        {"offscreen", nullptr, true},
        {"offscreen", "", true},
        {"dummy", nullptr, true},
        {"evdev", nullptr, true},
        {"offscreen", "x11", true},
        {"offscreen", "x11,wayland", true},
        {"dummy", "dummy", false},
        {"offscreen", "offscreen", false},
        {"offscreen", "Offscreen", false},
        {"offscreen", "x11,offscreen", false},
        {"dummy", "dummy,x11", false},
        {"evdev", "evdev", false},
        // A name that only begins like the one chosen asks for another driver.
        {"dummy", "dumm", true},
        // Drivers that show the game: a KMS/DRM console stays allowed.
        {"KMSDRM", nullptr, false},
        {"x11", nullptr, false},
        {"wayland", nullptr, false},
        {"windib", nullptr, false},
        {nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chosen ? c.chosen : "(none)") + " asked " + (c.asked ? c.asked : "(unset)"));
        EXPECT_EQ(unseen_unasked(c.chosen, c.asked), c.refused);
    }
}
