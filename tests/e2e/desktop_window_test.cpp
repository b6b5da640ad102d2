// The desktop's own keys and options in a real window on Xvfb: F11 and
// Alt+Enter for fullscreen (under a window manager, as on a desktop),
// --fullscreen, --scale, and a keys.conf that moves CROSS.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/x_display.h"

using namespace test_support;

#ifdef HAVE_XLIB
namespace {
constexpr int frame_w = 480, frame_h = 272;
constexpr int screen_w = 1024, screen_h = 768;  // a 4:3 screen: bars above and below

long count_of(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}
}  // namespace

struct DesktopWindow : ::testing::Test {
    std::unique_ptr<XSession> session;
    Display* d = nullptr;
    Xlib x;

    void start(int width, int height, XNeeds needs) {
        session = std::make_unique<XSession>(width, height, needs);
        ASSERT_EQ(session->problem(), "");
        d = session->d;
        x = session->x;
    }
    const std::string& display() const { return session->display(); }

    Window wait_for_window() {
        Window w = 0;
        wait_for([&] { return (w = x.find_window(d, "Pellorix")) != 0; });
        return w;
    }
    // The window's size once it is that, or what it was at the end of the wait.
    Xlib::Geometry wait_for_size(Window w, int width, int height) {
        Xlib::Geometry g;
        wait_for([&] {
            g = x.geometry(d, w);
            return g.width == width && g.height == height;
        });
        return g;
    }
    // Captures until the window shows what it should; the last count of unlike pixels.
    template <typename Unlike>
    int wait_for_picture(Window w, const std::string& file, Unlike unlike, std::string& first) {
        int wrong = -1;
        wait_for(
            [&] {
                Xwd shot = capture_window(display(), w, file);
                if (!shot.problem.empty()) return false;
                wrong = unlike(shot.image, first);
                return wrong == 0;
            },
            10);
        return wrong;
    }
};

struct Fullscreen : DesktopWindow {
    void SetUp() override {
        SKIP_WITHOUT_X(XNeeds{.keys = true, .window_manager = true});
        start(screen_w, screen_h, {.keys = true, .window_manager = true});
    }

    // The window covers the screen, showing the frame fitted; then the
    // window comes back at twice the frame's size.
    void expect_fullscreen_then_window(WindowRun& run, Window w, const Image& snap, bool frame_holds_still) {
        Xlib::Geometry full = wait_for_size(w, screen_w, screen_h);
        EXPECT_EQ(full, (Xlib::Geometry{0, 0, screen_w, screen_h})) << "fullscreen covers the screen";
        Fit fit = fit_frame(screen_w, screen_h);
        EXPECT_EQ(fit.width, 1024);
        EXPECT_EQ(fit.height, 580);
        std::string first;
        int wrong = wait_for_picture(
            w, run.path("full.xwd"),
            [&](const Image& window, std::string& first) {
                if (frame_holds_still) return unlike_fitted(snap, window, fit, first);
                // A game goes on moving: only the bars are held to.
                Image bars = window;
                for (int y = fit.y; y < fit.y + fit.height; ++y)
                    std::fill_n(bars.rgb.begin() + (size_t(y) * bars.width) * 3, size_t(bars.width) * 3, 0);
                return unlike_fitted(Image{frame_w, frame_h, std::vector<uint8_t>(frame_w * frame_h * 3, 0)}, bars, fit,
                                     first);
            },
            first);
        EXPECT_EQ(wrong, 0) << "fullscreen is not the frame scaled and centred: the first fault " << first;

        EXPECT_TRUE(x.focus(d, w));
        x.tap(d, "F11");
        Xlib::Geometry back = wait_for_size(w, 2 * frame_w, 2 * frame_h);
        EXPECT_EQ(back.width, 2 * frame_w);
        EXPECT_EQ(back.height, 2 * frame_h);
        if (frame_holds_still) {
            wrong = wait_for_picture(
                w, run.path("window.xwd"),
                [&](const Image& window, std::string& first) { return unlike_at_twice(snap, window, first); }, first);
            EXPECT_EQ(wrong, 0) << "the window is not the frame at twice its size: the first fault at " << first;
        }
    }
};

TEST_F(Fullscreen, F11SwitchesOnEveryScreenAndInThePause) {
    struct Case {
        const char* screen;
        const char* script;
        bool holds_still;
    };
    const Case cases[] = {
        {"title menu", "2 -\n", true},  // once it has drawn itself
        {"world selection", to_world_selection, true},
        {"game", to_game, false},
        {"pause", to_pause, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        WindowRun run(display(), {.script = WindowRun::holding_at(c.script)});
        Image snap = run.wait_for_snap();
        ASSERT_EQ(snap.width, frame_w);
        Window w = wait_for_window();
        ASSERT_NE(w, 0u);
        EXPECT_EQ(wait_for_size(w, 2 * frame_w, 2 * frame_h).width, 2 * frame_w);
        ASSERT_TRUE(x.focus(d, w));
        x.tap(d, "F11");
        expect_fullscreen_then_window(run, w, snap, c.holds_still);
        x.send_close(d, w);
        const ProgramRun& done = run.finish();
        EXPECT_EQ(done.status, 0) << done.terminal_err;
    }
}

TEST_F(Fullscreen, TheFullscreenOptionStartsThatWay) {
    WindowRun run(display(), {.script = WindowRun::holding_at(to_world_selection), .args = {"--fullscreen"}});
    Image snap = run.wait_for_snap();
    ASSERT_EQ(snap.width, frame_w);
    Window w = wait_for_window();
    ASSERT_NE(w, 0u);
    expect_fullscreen_then_window(run, w, snap, true);
    x.send_close(d, w);
    EXPECT_EQ(run.finish().status, 0) << run.finish().terminal_err;
}

// Enter alone is SELECT, which quits: the Enter of Alt+Enter must never be,
// however the two keys are let go. The keyboard plays here, not a script.
TEST_F(Fullscreen, AltEnterSwitchesAndIsNeverSelect) {
    WindowRun run(display(), {});
    // The title menu reads the keyboard once it has set the controller up;
    // the window may have been made anew by then.
    ASSERT_TRUE(wait_for([&] { return count_of(read_lines(run.path("trace.txt")), "sceCtrlSetSamplingMode 1") > 0; }));
    Window w = wait_for_window();
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(x.focus(d, w));

    x.key(d, "Alt_L", true);
    x.tap(d, "Return");
    x.key(d, "Alt_L", false);
    EXPECT_EQ(wait_for_size(w, screen_w, screen_h).width, screen_w);

    // Alt let go first, Enter still held.
    ASSERT_TRUE(x.focus(d, w));
    x.key(d, "Alt_L", true);
    x.key(d, "Return", true);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    x.key(d, "Alt_L", false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x.key(d, "Return", false);
    EXPECT_EQ(wait_for_size(w, 2 * frame_w, 2 * frame_h).width, 2 * frame_w);

    // Keys are taken in order: F11 coming through means the Enters before it did not quit.
    ASSERT_TRUE(x.focus(d, w));
    x.tap(d, "F11");
    EXPECT_EQ(wait_for_size(w, screen_w, screen_h).width, screen_w);
    x.send_close(d, w);
    const ProgramRun& done = run.finish();
    EXPECT_EQ(done.status, 0) << done.terminal_err;
    auto trace = done.trace_lines();
    EXPECT_EQ(count_of(trace, "sceKernelExitGame"), 1);
}

struct ScaledWindow : DesktopWindow {
    void SetUp() override {
        SKIP_WITHOUT_X();
        start(1920, 1080, {});
    }
};

TEST_F(ScaledWindow, TheScaleOptionSizesTheWindowUnlessTheUserSetTheScaling) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        int width, height;
    };
    const Case cases[] = {
        {{}, {}, 960, 544},
        {{"--scale", "3"}, {}, 1440, 816},
        {{"--scale=1"}, {}, 480, 272},
        {{"--scale", "3"}, {"SDL12COMPAT_WINDOW_SCALING=1"}, 480, 272},
    };
    for (const auto& c : cases) {
        std::string what =
            (c.args.empty() ? std::string("no option") : c.args[0]) + (c.env.empty() ? "" : " with " + c.env[0]);
        SCOPED_TRACE(what);
        WindowRun run(display(), {.script = WindowRun::holding_at(to_world_selection), .env = c.env, .args = c.args});
        Image snap = run.wait_for_snap();
        ASSERT_EQ(snap.width, frame_w);
        Window w = wait_for_window();
        ASSERT_NE(w, 0u);
        Xlib::Geometry g = x.geometry(d, w);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        x.send_close(d, w);
        EXPECT_EQ(run.finish().status, 0) << run.finish().terminal_err;
    }
}

struct OwnKeys : DesktopWindow {
    void SetUp() override {
        SKIP_WITHOUT_X(XNeeds{.keys = true});
        start(1280, 720, {.keys = true});
    }
};

// keys.conf puts CROSS on P and DOWN on Z, Z being CROSS by default, with bad
// lines between. Z must move the title menu's choice to Exit (and so be DOWN
// alone), P must then confirm Exit; had Z stayed CROSS too, it would have been
// a combination, which does nothing, and P would have opened world selection.
TEST_F(OwnKeys, AKeysConfThatMovesCrossWorksWithBadLinesReported) {
    std::string sandbox = make_sandbox();
    std::string config = sandbox + "/config";
    mkdir(config.c_str(), 0755);
    mkdir((config + "/pellorix").c_str(), 0755);
    std::string keys = config + "/pellorix/keys.conf";
    write_file(keys,
               "# CROSS where the player wants it\n"
               "CROSS = p\n"
               "SQUARE = no_such_key\n"
               "this line means nothing\n"
               "DOWN = z\n");
    WindowRun run(display(), {.env = {"XDG_CONFIG_HOME=" + config}, .timeout_seconds = 30}, sandbox);
    ASSERT_TRUE(wait_for([&] { return count_of(read_lines(run.path("trace.txt")), "sceCtrlSetSamplingMode 1") > 0; }));
    Window w = wait_for_window();
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(x.focus(d, w));
    // The title menu as first drawn, Play lit.
    Image play_lit;
    ASSERT_TRUE(wait_for([&] {
        Xwd shot = capture_window(display(), w, run.path("a.xwd"));
        std::set<uint32_t> colours;
        for (size_t i = 0; i < shot.image.rgb.size(); i += 3)
            colours.insert(uint32_t(shot.image.rgb[i]) << 16 | shot.image.rgb[i + 1] << 8 | shot.image.rgb[i + 2]);
        play_lit = shot.image;
        return colours.size() > 16;
    }));

    x.key(d, "z", true);
    EXPECT_TRUE(wait_for(
        [&] {
            Xwd shot = capture_window(display(), w, run.path("b.xwd"));
            return shot.problem.empty() && !(shot.image == play_lit);
        },
        10))
        << "Z did not move the choice";
    x.key(d, "z", false);

    x.key(d, "p", true);
    const ProgramRun& done = run.finish();
    x.key(d, "p", false);
    EXPECT_EQ(done.status, 0) << done.terminal_err;
    auto trace = done.trace_lines();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "sceKernelExitGame");
    EXPECT_EQ(count_of(trace, "sceCtrlSetSamplingMode 1"), 1) << "world selection was entered";
    EXPECT_NE(done.terminal_err.find(keys + ":3: no key named 'no_such_key'"), std::string::npos) << done.terminal_err;
    EXPECT_NE(done.terminal_err.find(keys + ":4: "), std::string::npos) << done.terminal_err;
}
#endif
