// The real window, on an Xvfb display of the test's own: its title, its size,
// the frame at twice its size pixel for pixel, the frame shown again after it
// was covered or resized, and the close button.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/x_display.h"

using namespace test_support;

namespace {
constexpr int frame_w = 480, frame_h = 272;
}  // namespace

#ifdef HAVE_XLIB
// An X server of the test's own and a connection to it.
struct RealWindow : ::testing::Test {
    std::unique_ptr<XSession> session;
    Display* d = nullptr;
    Xlib x;

    void SetUp() override {
        SKIP_WITHOUT_X();
        session = std::make_unique<XSession>(1280, 720, XNeeds{});
        ASSERT_EQ(session->problem(), "");
        d = session->d;
        x = session->x;
    }
    const std::string& display() const { return session->display(); }
    // Frame pixels unlike what the window shows now at that scale.
    int unlike_now(const Image& frame, const WindowRun& run, Window w, int scale, std::string& first) {
        Xwd shot = capture_window(display(), w, run.path("window.xwd"));
        if (!shot.problem.empty()) {
            first = shot.problem;
            return frame.width * frame.height;
        }
        return unlike_scaled(frame, shot.image, scale, first);
    }
    // The run's frame, once its window shows it at twice its size.
    void showing_the_frame(WindowRun& run, Image& snap, Window& w) {
        snap = run.wait_for_snap();
        ASSERT_EQ(snap.width, frame_w);
        w = x.find_window(d, "Pellorix");
        ASSERT_NE(w, 0u);
        std::string first;
        ASSERT_TRUE(wait_for([&] { return unlike_now(snap, run, w, 2, first) == 0; }, 10))
            << "the window never showed the frame; the first pixel unlike it " << first;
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
        WindowRun run(display(), {.script = WindowRun::holding_at(c.script)});
        Image snap = run.wait_for_snap();
        ASSERT_EQ(snap.width, frame_w);
        ASSERT_EQ(snap.height, frame_h);
        std::set<uint32_t> colours;
        for (size_t i = 0; i < snap.rgb.size(); i += 3)
            colours.insert(uint32_t(snap.rgb[i]) << 16 | snap.rgb[i + 1] << 8 | snap.rgb[i + 2]);
        EXPECT_GT(colours.size(), 16u) << "a frame worth comparing";

        Window w = x.find_window(d, "Pellorix");
        ASSERT_NE(w, 0u) << "no top-level window titled Pellorix";
        Xwd shot = capture_window(display(), w, run.path("window.xwd"));
        ASSERT_EQ(shot.problem, "");
        EXPECT_EQ(shot.window_name, "Pellorix");
        ASSERT_EQ(shot.width, 2 * frame_w);
        ASSERT_EQ(shot.height, 2 * frame_h);

        std::string first;
        EXPECT_EQ(unlike_at_twice(snap, shot.image, first), 0)
            << "window pixels unlike the frame's, the first at " << first;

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
        WindowRun run(display(), {.script = WindowRun::holding_at(c.script)});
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
    WindowRun run(display(), {.script = WindowRun::holding_at(to_world_selection)});
    Image snap;
    Window w = 0;
    ASSERT_NO_FATAL_FAILURE(showing_the_frame(run, snap, w));
    std::string first;

    int left = 0, top = 0;
    Window child = 0;
    x.translate_coordinates(d, w, x.default_root(d), 0, 0, &left, &top, &child);
    Window cover = x.create_simple_window(d, x.default_root(d), left, top, 2 * frame_w, 2 * frame_h, 0, 0, 0xFFFFFF);
    x.map_window(d, cover);
    x.sync(d, False);
    EXPECT_TRUE(wait_for([&] { return unlike_now(snap, run, w, 2, first) > 0; }, 10))
        << "the cover did not hide the window";
    x.destroy_window(d, cover);
    x.sync(d, False);
    EXPECT_TRUE(wait_for([&] { return unlike_now(snap, run, w, 2, first) == 0; }, 10))
        << "uncovered, the window does not show the frame again; the first pixel unlike it " << first;

    x.send_close(d, w);
    EXPECT_EQ(run.finish().status, 0);
}

TEST_F(RealWindow, AnUnchangedFrameIsShownAgainWhenTheWindowIsResized) {
    WindowRun run(display(), {.script = WindowRun::holding_at(to_world_selection)});
    Image snap;
    Window w = 0;
    ASSERT_NO_FATAL_FAILURE(showing_the_frame(run, snap, w));
    std::string first;

    // At the console's own size the frame shows pixel for pixel.
    x.resize_window(d, w, frame_w, frame_h);
    x.sync(d, False);
    EXPECT_TRUE(wait_for([&] { return unlike_now(snap, run, w, 1, first) == 0; }, 10))
        << "resized, the window does not show the frame; the first pixel unlike it " << first;

    x.send_close(d, w);
    EXPECT_EQ(run.finish().status, 0);
}
#endif
