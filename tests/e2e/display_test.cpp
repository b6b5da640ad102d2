// The display: none to show the game on, or no video mode; the window's own
// icon and class on one, and that display going away under the game.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/x_display.h"

using namespace test_support;

namespace {
constexpr const char* no_display_line = "pellorix: there is no display to show the game on";
constexpr const char* display_gone_line = "pellorix: the display went away (the X server ";

bool kms_screen_here() {
    struct stat s;
    return stat("/dev/dri/card0", &s) == 0;
}
}  // namespace

// With no X server and no Wayland compositor, SDL falls back to its offscreen
// driver unasked: the game says so before its banner and ends. Asked for, a
// driver that draws nowhere plays as before.
TEST(NoDisplay, IsRefusedUnlessSdlVideoDriverAsksForOneThatDrawsNowhere) {
    if (kms_screen_here()) GTEST_SKIP() << "a KMS/DRM screen here: SDL would show the game on it";
    struct Case {
        const char* video_driver;  // nullptr: unset
        bool refused;
    };
    const Case cases[] = {
        {nullptr, true},
        {"", true},
        {"dummy", false},
        {"offscreen", false},
        // SDL tries each in turn: X fails without DISPLAY, and offscreen was asked for.
        {"x11,offscreen", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.video_driver ? c.video_driver : "(unset)");
        // The offscreen driver renders through EGL unless told otherwise, as slow
        // under the sanitizers as a real window's GL driver.
        Options options{.script = "10 -\n1 SELECT\n",
                        .env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_RENDER_DRIVER=software",
                                "ASAN_OPTIONS=fast_unwind_on_malloc=1"}};
        options.env.push_back(c.video_driver ? std::string("SDL_VIDEODRIVER=") + c.video_driver : "SDL_VIDEODRIVER");
        ProgramRun run = run_pellorix(options);
        if (c.refused) {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.terminal_err.find(no_display_line), std::string::npos) << run.terminal_err;
            EXPECT_NE(run.terminal_err.find("./play.sh plays the demo headless"), std::string::npos);
            // Before the banner and the logs.
            EXPECT_FALSE(run.exists("stdout.txt"));
            EXPECT_FALSE(run.exists("stderr.txt"));
            ASSERT_FALSE(run.trace_lines().empty());
            EXPECT_EQ(run.trace_lines().back(), "pspDebugScreenInit");
        } else {
            EXPECT_EQ(run.status, 0) << run.terminal_err;
            EXPECT_EQ(run.terminal_err.find(no_display_line), std::string::npos) << run.terminal_err;
            ASSERT_FALSE(run.trace_lines().empty());
            EXPECT_EQ(run.trace_lines().back(), "sceKernelExitGame");
        }
    }
}

TEST(NoDisplay, NoVideoModeSaysWhyAndEndsThroughExit) {
    ProgramRun run = run_pellorix({.script = "10 -\n", .env = {"SDL_VIDEODRIVER=no-such-driver"}});
    EXPECT_EQ(run.status, 1);
    ASSERT_TRUE(run.exists("stderr.txt")) << "the reason is kept";
    std::string why = run.read("stderr.txt");
    EXPECT_NE(why.find("video mode"), std::string::npos) << why;
    EXPECT_EQ(std::count(why.begin(), why.end(), '\n'), 1) << why;
    EXPECT_FALSE(run.exists("stdout.txt")) << "the empty log is deleted";
}

// A driver SDL doesn't have is said on the terminal too, not only in stderr.txt.
TEST(NoDisplay, AVideoDriverThatCantBeHadIsSaidOnTheTerminal) {
    ProgramRun run = run_pellorix({.script = "10 -\n1 SELECT\n", .env = {"SDL_VIDEODRIVER=nonsense"}});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.terminal_err.find("pellorix: the video can't start ("), std::string::npos) << run.terminal_err;
    EXPECT_NE(run.terminal_err.find("; SDL_VIDEODRIVER nonsense): the game can't be shown\n"), std::string::npos)
        << run.terminal_err;
}

#ifdef HAVE_XLIB
namespace {
struct Rgba {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

Rgba read_rgba(const std::string& path) {
    Rgba out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_BGRA;
    out.argb.resize(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, out.argb.data(), 0, nullptr)) return {};
    out.width = int(image.width);
    out.height = int(image.height);
    return out;
}

// The window's _NET_WM_ICON: width, height, then one ARGB word a pixel, for
// each picture it holds.
std::vector<Rgba> window_icons(const Xlib& x, Display* d, Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Rgba> icons;
    if (x.get_window_property(d, w, x.intern_atom(d, "_NET_WM_ICON", False), 0, LONG_MAX / 4, False,
                              AnyPropertyType, &type, &format, &count, &after, &data) != Success)
        return icons;
    const long* words = reinterpret_cast<const long*>(data);
    for (unsigned long at = 0; data && format == 32 && at + 2 <= count;) {
        Rgba icon{int(words[at]), int(words[at + 1]), {}};
        at += 2;
        if (icon.width <= 0 || icon.height <= 0 || count - at < static_cast<unsigned long>(icon.width) * icon.height) break;
        for (long i = 0; i < long(icon.width) * icon.height; ++i) icon.argb.push_back(uint32_t(words[at + i]));
        at += size_t(icon.width) * icon.height;
        icons.push_back(std::move(icon));
    }
    if (data) x.free(data);
    return icons;
}

std::string wm_class(const Xlib& x, Display* d, Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (x.get_window_property(d, w, x.intern_atom(d, "WM_CLASS", False), 0, 256, False, AnyPropertyType, &type,
                              &format, &count, &after, &data) != Success ||
        !data)
        return "";
    // Instance and class, each ended by a NUL.
    std::string both(reinterpret_cast<const char*>(data), count);
    x.free(data);
    for (char& c : both)
        if (c == '\0') c = ' ';
    return both;
}

// Pixels unlike: where the picture is see-through, only that counts.
int unlike(const Rgba& a, const Rgba& b) {
    if (a.width != b.width || a.height != b.height) return INT_MAX;
    int n = 0;
    for (size_t i = 0; i < a.argb.size(); ++i) {
        const bool clear = (a.argb[i] >> 24) == 0 && (b.argb[i] >> 24) == 0;
        n += !clear && a.argb[i] != b.argb[i];
    }
    return n;
}
}  // namespace

struct DisplayWindow : ::testing::Test {
    void SetUp() override { SKIP_WITHOUT_X(); }
};

// Under another file name too: the class is the desktop entry's, not the program's.
TEST_F(DisplayWindow, TheWindowHasTheGamesIconAndTheDesktopEntrysClass) {
    XSession session(1280, 720, XNeeds{});
    ASSERT_EQ(session.problem(), "");
    std::string sandbox = make_sandbox();
    ASSERT_EQ(link((sandbox + "/pellorix").c_str(), (sandbox + "/other-name").c_str()), 0);
    WindowRun run(session.display(),
                  {.script = WindowRun::holding_at(to_title_menu), .program = sandbox + "/other-name"}, sandbox);
    ASSERT_EQ(run.wait_for_snap().width, 480);
    Window w = session.x.find_window(session.d, "Pellorix");
    ASSERT_NE(w, 0u);

    EXPECT_EQ(wm_class(session.x, session.d, w), "pellorix pellorix ");
    Rgba expected = read_rgba(std::string(PELLORIX_SOURCE_DIR) + "/desktop/icons/pellorix-128.png");
    ASSERT_EQ(expected.width, 128);
    std::vector<Rgba> icons = window_icons(session.x, session.d, w);
    ASSERT_EQ(icons.size(), 1u) << "the window carries no icon of its own";
    EXPECT_EQ(unlike(icons[0], expected), 0) << "the icon is " << icons[0].width << " x " << icons[0].height;

    session.x.send_close(session.d, w);
    EXPECT_EQ(run.finish().status, 0);
}

// A crash of the X server, a dropped ssh -X: Xlib calls its handler on the
// lost connection, and SDL's clean-up on exit would then spin on it for good.
TEST_F(DisplayWindow, TheGameEndsAtOnceWithOneLineWhenTheXServerGoesAway) {
    struct Case {
        const char* screen;
        const char* script;
    };
    const Case cases[] = {{"title menu", to_title_menu}, {"pause", to_pause}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        Xvfb server;
        ASSERT_NE(server.display(), "");
        // Should the game not end, the script's own end would come after 30 s, with status 3.
        WindowRun run(server.display(), {.script = WindowRun::holding_at(c.script), .timeout_seconds = 45});
        ASSERT_EQ(run.wait_for_snap().width, 480);
        server.stop();
        const auto stopped = std::chrono::steady_clock::now();
        const ProgramRun& done = run.finish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count();
        EXPECT_EQ(done.status, 1) << done.terminal_err;
        EXPECT_LT(seconds, 10) << "the game went on without its display";
        const std::string line = std::string(display_gone_line) + server.display() + " ended): the game ends\n";
        for (const std::string& said : {done.terminal_err, done.read("stderr.txt")}) {
            EXPECT_NE(said.find(line), std::string::npos) << said;
            EXPECT_EQ(said.find(display_gone_line), said.rfind(display_gone_line)) << "said more than once";
        }
    }
}
#endif
