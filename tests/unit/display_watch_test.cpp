// What tells that a Wayland compositor went away, and the window's class.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/display_watch.h"
#include "platform/host/window.h"
#include "tests/support/run_program.h"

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
