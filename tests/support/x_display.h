// Real windows for tests: an Xvfb server of the test's own, a window manager
// when a test needs one, the Xlib and XTest calls the tests make, window
// captures in XWD format, and the program running in the background.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/xvfb.h"

// HAVE_XLIB: the build found Xlib's headers (tests/CMakeLists.txt).
#ifdef HAVE_XLIB
#include <X11/Xlib.h>
#endif

namespace test_support {

bool on_path(const std::string& program);
// Runs a program to its end, its output thrown away; the exit status.
int run_command(const std::vector<std::string>& args);

template <typename Ready>
bool wait_for(Ready ready, int seconds = 30, std::chrono::milliseconds every = std::chrono::milliseconds(50)) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(every);
    }
    return true;
}

// What a test needs besides the X server.
struct XNeeds {
    bool keys = false;            // XTest, to type
    bool window_manager = false;  // openbox, for fullscreen
};

// What keeps a test from running here, "" when nothing does.
std::string missing_tools(XNeeds needs = {});

#define SKIP_WITHOUT_X(...)                                                                                \
    do {                                                                                                   \
        std::string missing = test_support::missing_tools(__VA_ARGS__);                                    \
        if (!missing.empty())                                                                              \
            GTEST_SKIP() << "no real window to test, missing " << missing << " (./test.sh installs them)"; \
    } while (0)

#ifdef HAVE_XLIB
// The few Xlib and XTest calls the tests make, from the libraries xwd itself uses.
struct Xlib {
    Display* (*open_display)(const char*) = nullptr;
    int (*close_display)(Display*) = nullptr;
    Window (*default_root)(Display*) = nullptr;
    Status (*query_tree)(Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
    Status (*fetch_name)(Display*, Window, char**) = nullptr;
    int (*free)(void*) = nullptr;
    Atom (*intern_atom)(Display*, const char*, Bool) = nullptr;
    Status (*send_event)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    XErrorHandler (*set_error_handler)(XErrorHandler) = nullptr;
    Status (*get_window_attributes)(Display*, Window, XWindowAttributes*) = nullptr;
    Bool (*translate_coordinates)(Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
    int (*set_input_focus)(Display*, Window, int, Time) = nullptr;
    KeySym (*string_to_keysym)(const char*) = nullptr;
    KeyCode (*keysym_to_keycode)(Display*, KeySym) = nullptr;
    int (*get_window_property)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                               unsigned long*, unsigned char**) = nullptr;
    Window (*create_simple_window)(Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                                   unsigned long) = nullptr;
    int (*map_window)(Display*, Window) = nullptr;
    int (*get_input_focus)(Display*, Window*, int*) = nullptr;
    int (*destroy_window)(Display*, Window) = nullptr;
    int (*resize_window)(Display*, Window, unsigned, unsigned) = nullptr;
    int (*fake_key_event)(Display*, unsigned, Bool, unsigned long) = nullptr;  // XTest

    bool load();
    // XTest too, for press and release.
    bool load_keys();

    // A window may go between listing it and asking its name: Xlib's own
    // handler would end the test there.
    Display* open(const std::string& display) const;
    // The window with that name, top-level or inside a window manager's
    // frame; 0 when there is none.
    Window find_window(Display* d, const std::string& name) const;
    // What a window manager sends when the close button is clicked.
    void send_close(Display* d, Window w) const;
    bool has_property(Display* d, Window w, const char* name) const;
    // Whether a window manager takes new windows in: a window of the test's
    // own is put in its frame.
    bool manages_windows(Display* d) const;

    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;  // on the screen
        bool operator==(const Geometry& o) const {
            return x == o.x && y == o.y && width == o.width && height == o.height;
        }
    };
    Geometry geometry(Display* d, Window w) const;
    // Gives the window the keyboard, and waits until it has it.
    bool focus(Display* d, Window w) const;
    // A key by its X name ("F11", "Return", "Alt_L", "p"), as if typed.
    void key(Display* d, const char* name, bool down) const;
    void tap(Display* d, const char* name) const;
};

// An X server of the test's own, a connection to it and, when asked, a
// window manager on it.
class XSession {
public:
    XSession(int width, int height, XNeeds needs);
    ~XSession();
    // "" when it is up, else what went wrong.
    const std::string& problem() const { return problem_; }
    const std::string& display() const { return server_.display(); }
    Display* d = nullptr;
    Xlib x;

private:
    Xvfb server_;
    pid_t window_manager_ = -1;
    std::string wm_home_;
    std::string problem_;
};
#endif

// A window capture in XWD format.
struct Xwd {
    std::string window_name;
    int width = 0, height = 0;
    Image image;  // as RGB
    std::string problem;
};
Xwd parse_xwd(const std::string& raw);
// Captures the window with xwd into file, then reads it back.
Xwd capture_window(const std::string& display, unsigned long window, const std::string& file);

// Frame pixels unlike the window's at scale times their size; the first in first.
int unlike_scaled(const Image& frame, const Image& window, int scale, std::string& first);
inline int unlike_at_twice(const Image& frame, const Image& window, std::string& first) {
    return unlike_scaled(frame, window, 2, first);
}

// How the frame fits a screen of that size: scaled as far as it goes with its
// proportions kept, centred.
struct Fit {
    int x, y, width, height;
};
Fit fit_frame(int screen_width, int screen_height);
// Window pixels that are neither the frame scaled into the fit (nearest
// pixel, give or take one for rounding) nor black bars outside it.
int unlike_fitted(const Image& frame, const Image& window, Fit fit, std::string& first);

// The program in the background, driven by a script or by the keyboard;
// finish() waits for its end.
class WindowRun {
public:
    // In a sandbox of its own, or in the one given.
    WindowRun(const std::string& display, Options options, const std::string& sandbox = "");
    ~WindowRun();
    // A script that takes the program to a screen, snaps it and holds still
    // long enough for the test; should the window not close, the script's own
    // end gives status 3.
    static std::string holding_at(const std::string& to_screen);
    // The frame the program showed when it reached the snap.
    Image wait_for_snap();
    const ProgramRun& finish();
    std::string path(const std::string& name) const { return sandbox_ + "/" + name; }
    const std::string& sandbox() const { return sandbox_; }

private:
    std::string sandbox_;
    ProgramRun run_;
    std::thread thread_;
};

// Into each screen, from the title menu.
constexpr const char* to_title_menu = "";
constexpr const char* to_world_selection = "1 -\n1 CROSS\n2 -\n";
constexpr const char* to_game = "1 -\n1 CROSS\n2 -\n1 CROSS\n30 - 255 0\n1 CROSS\n3 -\n";
constexpr const char* to_pause = "1 -\n1 CROSS\n2 -\n1 CROSS\n30 - 0 255\n1 TRIANGLE\n3 -\n1 START\n5 -\n";

}  // namespace test_support
