// The real window, on an Xvfb display of the test's own: its title, its size,
// the frame at twice its size pixel for pixel, and the close button.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/symbols.h"
#include "tests/support/run_program.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <dlfcn.h>
#define HAVE_XLIB 1
#endif

using namespace test_support;

namespace {
constexpr int frame_w = 480, frame_h = 272;

bool on_path(const std::string& program) {
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0;;) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

// Runs a program to its end, its output thrown away; the exit status.
int run_command(const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// An Xvfb server on the first free display, gone with the object.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x720x24",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it takes connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 30000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

#ifdef HAVE_XLIB
// The few Xlib calls the test makes, from the library xwd itself uses.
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
    Window (*create_simple_window)(Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                                   unsigned long) = nullptr;
    int (*map_raised)(Display*, Window) = nullptr;
    int (*destroy_window)(Display*, Window) = nullptr;
    int (*resize_window)(Display*, Window, unsigned, unsigned) = nullptr;
    Bool (*translate_coordinates)(Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;

    bool load() {
        void* lib = dlopen("libX11.so.6", RTLD_NOW);
        return lib && test_support::find_symbol(lib, "XOpenDisplay", open_display) &&
               test_support::find_symbol(lib, "XCloseDisplay", close_display) &&
               test_support::find_symbol(lib, "XSetErrorHandler", set_error_handler) &&
               test_support::find_symbol(lib, "XDefaultRootWindow", default_root) &&
               test_support::find_symbol(lib, "XQueryTree", query_tree) &&
               test_support::find_symbol(lib, "XFetchName", fetch_name) &&
               test_support::find_symbol(lib, "XFree", free) &&
               test_support::find_symbol(lib, "XInternAtom", intern_atom) &&
               test_support::find_symbol(lib, "XSendEvent", send_event) &&
               test_support::find_symbol(lib, "XSync", sync) &&
               test_support::find_symbol(lib, "XCreateSimpleWindow", create_simple_window) &&
               test_support::find_symbol(lib, "XMapRaised", map_raised) &&
               test_support::find_symbol(lib, "XDestroyWindow", destroy_window) &&
               test_support::find_symbol(lib, "XResizeWindow", resize_window) &&
               test_support::find_symbol(lib, "XTranslateCoordinates", translate_coordinates);
    }

    // A window may go between listing it and asking its name: Xlib's own
    // handler would end the test there.
    Display* open(const std::string& display) const {
        set_error_handler([](Display*, XErrorEvent*) { return 0; });
        return open_display(display.c_str());
    }

    // The top-level window with that name, 0 when there is none.
    Window find_window(Display* d, const std::string& name) const {
        Window root = default_root(d), parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!query_tree(d, root, &root, &parent, &children, &count)) return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* window_name = nullptr;
            if (fetch_name(d, children[i], &window_name) && window_name) {
                if (name == window_name) found = children[i];
                free(window_name);
            }
        }
        if (children) free(children);
        return found;
    }

    // What a window manager sends when the close button is clicked.
    void send_close(Display* d, Window w) const {
        XEvent e;
        std::memset(&e, 0, sizeof e);
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = intern_atom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(intern_atom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        send_event(d, w, False, NoEventMask, &e);
        sync(d, False);
    }
};
#endif

// What keeps a test from running here, "" when nothing does.
std::string missing_tools() {
    std::vector<std::string> missing;
    if (!on_path("Xvfb")) missing.push_back("Xvfb (package xvfb)");
    if (!on_path("xwd")) missing.push_back("xwd (package x11-apps)");
#ifdef HAVE_XLIB
    if (!Xlib{}.load()) missing.push_back("libX11.so.6 (package libx11-6)");
#else
    missing.push_back("the Xlib headers when the tests were built (package libx11-dev)");
#endif
    std::string list;
    for (const auto& m : missing) list += (list.empty() ? "" : ", ") + m;
    return list;
}

#define SKIP_WITHOUT_X()                                                                        \
    do {                                                                                        \
        std::string missing = missing_tools();                                                  \
        if (!missing.empty())                                                                   \
            GTEST_SKIP() << "no real window to test, missing " << missing << " (./test.sh installs them)"; \
    } while (0)

// A window capture in XWD format.
struct Xwd {
    std::string window_name;
    int width = 0, height = 0;
    Image image;  // as RGB
    std::string problem;
};

uint32_t be32(const std::string& raw, size_t at) {
    auto b = [&](size_t i) { return uint32_t(uint8_t(raw[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

int shift_of(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++s;
    return s;
}

Xwd parse_xwd(const std::string& raw) {
    Xwd x;
    auto refuse = [&](const char* why) {
        x.problem = why;
        return x;
    };
    constexpr size_t fields = 25;
    if (raw.size() < fields * 4) return refuse("short header");
    uint32_t h[fields];
    for (size_t i = 0; i < fields; ++i) h[i] = be32(raw, i * 4);
    const uint32_t header_size = h[0], version = h[1], format = h[2], width = h[4], height = h[5];
    const uint32_t byte_order = h[7], bits_per_pixel = h[11], bytes_per_line = h[12], visual_class = h[13];
    const uint32_t masks[3] = {h[14], h[15], h[16]};
    const uint32_t ncolors = h[19];
    if (version != 7) return refuse("not XWD version 7");
    if (format != 2 || bits_per_pixel != 32) return refuse("not a 32-bit ZPixmap");
    if (header_size < fields * 4 || raw.size() < header_size) return refuse("bad header size");
    // The window's name follows the fields, ended by a zero byte.
    const char* name = raw.c_str() + fields * 4;
    x.window_name = std::string(name, strnlen(name, header_size - fields * 4));
    x.width = int(width);
    x.height = int(height);

    // Colour entries: pixel, red, green, blue (16 bits each), flags, pad.
    size_t colours_at = header_size, pixels_at = colours_at + size_t(ncolors) * 12;
    if (raw.size() < pixels_at + size_t(bytes_per_line) * height) return refuse("short pixel data");
    auto colour = [&](uint32_t index, int channel) {
        if (index >= ncolors) return 0u;
        size_t at = colours_at + size_t(index) * 12 + 4 + 2 * channel;
        return uint32_t(uint8_t(raw[at]));  // the high byte of the 16-bit value
    };
    constexpr uint32_t direct_color = 5;

    x.image.width = x.width;
    x.image.height = x.height;
    x.image.rgb.resize(size_t(width) * height * 3);
    const auto* pixels = reinterpret_cast<const uint8_t*>(raw.data()) + pixels_at;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t px = 0; px < width; ++px) {
            const uint8_t* p = pixels + size_t(y) * bytes_per_line + px * 4;
            uint32_t v = byte_order == 0 ? uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24
                                         : uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | uint32_t(p[3]);
            for (int c = 0; c < 3; ++c) {
                uint32_t value = (v & masks[c]) >> shift_of(masks[c]);
                // A direct-colour visual looks each channel up in the colour map.
                if (visual_class == direct_color) value = colour(value, c);
                x.image.rgb[(size_t(y) * width + px) * 3 + c] = uint8_t(value);
            }
        }
    return x;
}

// Pixels of the window capture unlike the frame at the given scale; first
// names the first of them.
int unlike_the_frame(const Image& frame, const Xwd& shot, int scale, std::string& first) {
    if (shot.width != scale * frame.width || shot.height != scale * frame.height) {
        first = "(the window is " + std::to_string(shot.width) + " x " + std::to_string(shot.height) + ")";
        return frame.width * frame.height;
    }
    int wrong = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int px = 0; px < frame.width; ++px)
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (std::memcmp(frame.at(px, y), shot.image.at(scale * px + dx, scale * y + dy), 3) != 0 &&
                        !wrong++)
                        first = "(" + std::to_string(px) + "," + std::to_string(y) + ")";
    return wrong;
}

template <typename Ready>
bool wait_for(Ready ready, int seconds = 30) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The program in the background on the display, driven by a script that
// stops at a snap and then holds still long enough for the test; should the
// window not close, the script's own end gives status 3.
class WindowRun {
public:
    WindowRun(const std::string& display, const std::string& to_screen) : sandbox_(make_sandbox()) {
        Options options;
        options.script = to_screen + "snap here.ppm\n1800 -\nexit 3\n";
        options.env = {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display};
        options.timeout_seconds = 90;
        thread_ = std::thread([this, options] { run_ = run_in(sandbox_, options); });
    }
    ~WindowRun() { finish(); }
    // The frame the program showed when it reached the snap.
    Image wait_for_snap() {
        Image snap;
        wait_for([&] { return (snap = read_ppm(sandbox_ + "/here.ppm")).width > 0; });
        return snap;
    }
    const ProgramRun& finish() {
        if (thread_.joinable()) thread_.join();
        return run_;
    }
    std::string path(const std::string& name) const { return sandbox_ + "/" + name; }

private:
    std::string sandbox_;
    ProgramRun run_;
    std::thread thread_;
};

// Into each screen, from the title menu.
constexpr const char* to_title_menu = "";
constexpr const char* to_world_selection = "1 CROSS\n2 -\n";
constexpr const char* to_game = "1 CROSS\n2 -\n1 CROSS\n30 - 255 0\n1 CROSS\n3 -\n";
constexpr const char* to_pause = "1 CROSS\n2 -\n1 CROSS\n30 - 0 255\n1 TRIANGLE\n3 -\n1 START\n5 -\n";
}  // namespace

#ifdef HAVE_XLIB
// An X server of the test's own and a connection to it.
struct RealWindow : ::testing::Test {
    Xlib x;
    std::unique_ptr<Xvfb> server;
    Display* d = nullptr;

    void SetUp() override {
        SKIP_WITHOUT_X();
        ASSERT_TRUE(x.load());
        server = std::make_unique<Xvfb>();
        ASSERT_FALSE(server->display().empty()) << "Xvfb did not start";
        d = x.open(server->display());
        ASSERT_NE(d, nullptr);
    }
    void TearDown() override {
        if (d) x.close_display(d);
    }
    // What the window shows now.
    Xwd capture(const WindowRun& run, Window w) {
        std::string path = run.path("window.xwd");
        if (run_command({"xwd", "-display", server->display(), "-id", std::to_string(w), "-silent", "-out", path}) != 0)
            return Xwd{};
        return parse_xwd(read_file(path));
    }
};

TEST_F(RealWindow, ShowsTheFrameAtTwiceItsSizePixelForPixel) {

    struct Case {
        const char* screen;
        const char* script;
    };
    // Screens that hold still while the test looks.
    const Case cases[] = {{"world selection", to_world_selection}, {"pause", to_pause}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        WindowRun run(server->display(), c.script);
        Image snap = run.wait_for_snap();
        ASSERT_EQ(snap.width, frame_w);
        ASSERT_EQ(snap.height, frame_h);
        std::set<uint32_t> colours;
        for (size_t i = 0; i < snap.rgb.size(); i += 3)
            colours.insert(uint32_t(snap.rgb[i]) << 16 | snap.rgb[i + 1] << 8 | snap.rgb[i + 2]);
        EXPECT_GT(colours.size(), 16u) << "a frame worth comparing";

        Window w = x.find_window(d, "Pellorix");
        ASSERT_NE(w, 0u) << "no top-level window titled Pellorix";
        std::string capture = run.path("window.xwd");
        ASSERT_EQ(run_command({"xwd", "-display", server->display(), "-id", std::to_string(w), "-silent", "-out",
                               capture}),
                  0);
        Xwd shot = parse_xwd(read_file(capture));
        ASSERT_EQ(shot.problem, "");
        EXPECT_EQ(shot.window_name, "Pellorix");
        ASSERT_EQ(shot.width, 2 * frame_w);
        ASSERT_EQ(shot.height, 2 * frame_h);

        std::string first;
        EXPECT_EQ(unlike_the_frame(snap, shot, 2, first), 0)
            << "window pixels unlike the frame's, the first at frame pixel " << first;

        x.send_close(d, w);
        const ProgramRun& done = run.finish();
        EXPECT_EQ(done.status, 0) << done.terminal_err;
    }
}

TEST_F(RealWindow, TheCloseButtonIsExitToTheSystemOnEveryScreen) {

    struct Case {
        const char* screen;
        const char* script;
    };
    const Case cases[] = {
        {"title menu", to_title_menu},
        {"world selection", to_world_selection},
        {"game", to_game},
        {"pause", to_pause},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        WindowRun run(server->display(), c.script);
        ASSERT_EQ(run.wait_for_snap().width, frame_w);
        Window w = x.find_window(d, "Pellorix");
        ASSERT_NE(w, 0u);
        x.send_close(d, w);
        const ProgramRun& done = run.finish();
        EXPECT_EQ(done.status, 0) << done.terminal_err;
        auto trace = done.trace_lines();
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), "sceKernelExitGame");
        EXPECT_TRUE(wait_for([&] { return x.find_window(d, "Pellorix") == 0; })) << "the window stayed";
    }
}
// World selection with nothing pressed draws the same frame at every pass, and
// presents it only once: whatever takes the window's picture away must bring
// the frame back.
TEST_F(RealWindow, AnUnchangedFrameIsShownAgainWhenTheWindowIsUncovered) {
    WindowRun run(server->display(), to_world_selection);
    Image snap = run.wait_for_snap();
    ASSERT_EQ(snap.width, frame_w);
    Window w = x.find_window(d, "Pellorix");
    ASSERT_NE(w, 0u);
    std::string first;
    ASSERT_TRUE(wait_for([&] { return unlike_the_frame(snap, capture(run, w), 2, first) == 0; }, 10))
        << "the window never showed the frame";

    int left = 0, top = 0;
    Window child = 0;
    x.translate_coordinates(d, w, x.default_root(d), 0, 0, &left, &top, &child);
    Window cover = x.create_simple_window(d, x.default_root(d), left, top, 2 * frame_w, 2 * frame_h, 0, 0, 0xFFFFFF);
    x.map_raised(d, cover);
    x.sync(d, False);
    EXPECT_TRUE(wait_for([&] { return unlike_the_frame(snap, capture(run, w), 2, first) > 0; }, 10))
        << "the cover did not hide the window";
    x.destroy_window(d, cover);
    x.sync(d, False);
    EXPECT_TRUE(wait_for([&] { return unlike_the_frame(snap, capture(run, w), 2, first) == 0; }, 10))
        << "uncovered, the window does not show the frame again; the first pixel unlike it " << first;

    x.send_close(d, w);
    EXPECT_EQ(run.finish().status, 0);
}

TEST_F(RealWindow, AnUnchangedFrameIsShownAgainWhenTheWindowIsResized) {
    WindowRun run(server->display(), to_world_selection);
    Image snap = run.wait_for_snap();
    ASSERT_EQ(snap.width, frame_w);
    Window w = x.find_window(d, "Pellorix");
    ASSERT_NE(w, 0u);
    std::string first;
    ASSERT_TRUE(wait_for([&] { return unlike_the_frame(snap, capture(run, w), 2, first) == 0; }, 10));

    // At the console's own size the frame shows pixel for pixel.
    x.resize_window(d, w, frame_w, frame_h);
    x.sync(d, False);
    EXPECT_TRUE(wait_for([&] { return unlike_the_frame(snap, capture(run, w), 1, first) == 0; }, 10))
        << "resized, the window does not show the frame; the first pixel unlike it " << first;

    x.send_close(d, w);
    EXPECT_EQ(run.finish().status, 0);
}
#else
TEST(RealWindow, AnUnchangedFrameIsShownAgainWhenTheWindowIsUncovered) { SKIP_WITHOUT_X(); }
TEST(RealWindow, AnUnchangedFrameIsShownAgainWhenTheWindowIsResized) { SKIP_WITHOUT_X(); }
TEST(RealWindow, ShowsTheFrameAtTwiceItsSizePixelForPixel) { SKIP_WITHOUT_X(); }
TEST(RealWindow, TheCloseButtonIsExitToTheSystemOnEveryScreen) { SKIP_WITHOUT_X(); }
#endif
