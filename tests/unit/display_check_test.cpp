// Which video drivers count as no display, what tells that a Wayland
// compositor went away, and the window's class.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/display_watch.h"
#include "platform/host/no_display.h"
#include "platform/host/window.h"
#include "tests/support/run_program.h"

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

// The socket file stays when a compositor dies: only a connection tells.
TEST(DisplayWatch, ACompositorListensUntilItEnds) {
    std::string dir = test_support::make_temp_dir();
    std::string path = dir + "/wayland-test";
    EXPECT_FALSE(compositor_listens(path)) << "no socket yet";

    int server = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(server, 4), 0);
    EXPECT_TRUE(compositor_listens(path));

    close(server);
    EXPECT_TRUE(test_support::file_exists(path));
    EXPECT_FALSE(compositor_listens(path));
    test_support::remove_tree(dir);
}

// The desktop matches the window to desktop/pellorix.desktop by its class.
TEST(WindowClass, IsTheDesktopEntrysNameUnlessTheUserSetOne) {
    const char* names[] = {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        unsetenv(name);
        set_desktop_defaults();
        ASSERT_NE(getenv(name), nullptr);
        EXPECT_STREQ(getenv(name), "pellorix");
        EXPECT_TRUE(test_support::file_exists(std::string(PELLORIX_SOURCE_DIR) + "/desktop/" + getenv(name) +
                                              ".desktop"));
        setenv(name, "mine", 1);
        set_desktop_defaults();
        EXPECT_STREQ(getenv(name), "mine");
        unsetenv(name);
    }
}
