// Steam's Game Mode on a screen the Steam Deck's size, under a window manager:
// the game starts fullscreen there, the title menu fitted with bars, unless
// --window keeps the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/x_display.h"

using namespace test_support;

namespace {
constexpr int frame_w = 480, frame_h = 272;
constexpr int deck_w = 1280, deck_h = 800;
}  // namespace

#ifdef HAVE_XLIB
struct GameMode : ::testing::Test {
    // gtest builds a new fixture for each test, so each test gets its own X session, ended with
    // the fixture. It is a pointer because SetUp makes it only after the check that may skip the
    // test.
    std::unique_ptr<XSession> session;

    void SetUp() override {
        SKIP_WITHOUT_X(XNeeds{.window_manager = true});
        session = std::make_unique<XSession>(deck_w, deck_h, XNeeds{.window_manager = true});
        // A fatal failure in SetUp keeps the test body from running, so the tests may use session
        // without checking it.
        ASSERT_EQ(session->problem(), "");
    }

    // The window once it is width x height, or as it was at the end of the wait.
    Xlib::Geometry wait_for_size(Window w, int width, int height) {
        Xlib::Geometry g;
        // The result of the wait is not looked at: g keeps the last geometry read, so after a
        // timeout the caller's comparison fails and shows the real size.
        wait_for([&] {
            g = session->x.geometry(session->d, w);
            return g.width == width && g.height == height;
        });
        return g;
    }
};

TEST_F(GameMode, StartsFullscreenTheTitleMenuFittedWithBars) {
    // One variable is set for each run, so either has to bring fullscreen without the other.
    const char* environments[] = {"SteamDeck=1", "XDG_CURRENT_DESKTOP=gamescope"};
    for (const char* env : environments) {
        SCOPED_TRACE(env);
        WindowRun run(session->display(), {.script = WindowRun::holding_at("2 -\n"), .env = {env}});
        Image snap = run.wait_for_snap();
        ASSERT_EQ(snap.width, frame_w);
        Window w = 0;
        // The lambda stores the window it finds in w; 0 means there is none yet. Everything below
        // needs w, hence the ASSERT.
        ASSERT_TRUE(wait_for([&] { return (w = session->x.find_window(session->d, "Pellorix")) != 0; }));
        Xlib::Geometry g = wait_for_size(w, deck_w, deck_h);
        EXPECT_EQ(g, (Xlib::Geometry{0, 0, deck_w, deck_h})) << "the window does not fill the screen";
        // The width sets the scale: 1280 / 480 is 2.667, less than 800 / 272 = 2.941. The height
        // is then 272 x 2.667 = 725.3, cut to 725, which leaves 75 rows for the bars.
        Fit fit = fit_frame(deck_w, deck_h);
        EXPECT_EQ(fit.width, deck_w);
        EXPECT_EQ(fit.height, 725);
        // Starts at -1, so that the check for 0 below fails if no capture ever succeeds. A failed
        // capture is tried again and leaves the earlier count as it was.
        int wrong = -1;
        std::string first;
        wait_for(
            [&] {
                Xwd shot = capture_window(session->display(), w, run.path("full.xwd"));
                if (!shot.problem.empty()) return false;
                wrong = unlike_fitted(snap, shot.image, fit, first);
                return wrong == 0;
            },
            10);
        EXPECT_EQ(wrong, 0) << "the screen is not the title menu fitted with bars: the first fault " << first;
        session->x.send_close(session->d, w);
        EXPECT_EQ(run.finish().status, 0) << run.finish().terminal_err;
    }
}

TEST_F(GameMode, TheWindowOptionKeepsTheWindow) {
    // The same SteamDeck=1 that gives fullscreen in the test above, so the option has to win over
    // it.
    WindowRun run(session->display(),
                  {.script = WindowRun::holding_at("2 -\n"), .env = {"SteamDeck=1"}, .args = {"--window"}});
    Image snap = run.wait_for_snap();
    ASSERT_EQ(snap.width, frame_w);
    Window w = 0;
    ASSERT_TRUE(wait_for([&] { return (w = session->x.find_window(session->d, "Pellorix")) != 0; }));
    // Twice 480 x 272 is 960 x 544, which fits on the 1280 x 800 screen. Only the size is checked,
    // since the window manager may place the window anywhere.
    Xlib::Geometry g = wait_for_size(w, 2 * frame_w, 2 * frame_h);
    EXPECT_EQ(g.width, 2 * frame_w);
    EXPECT_EQ(g.height, 2 * frame_h);
    int wrong = -1;
    std::string first;
    wait_for(
        [&] {
            Xwd shot = capture_window(session->display(), w, run.path("window.xwd"));
            if (!shot.problem.empty()) return false;
            wrong = unlike_at_twice(snap, shot.image, first);
            return wrong == 0;
        },
        10);
    EXPECT_EQ(wrong, 0) << "the window is not the title menu at twice its size: the first fault at " << first;
    // Still a window a second on: nothing switched it later.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(session->x.geometry(session->d, w).width, 2 * frame_w);
    session->x.send_close(session->d, w);
    EXPECT_EQ(run.finish().status, 0) << run.finish().terminal_err;
}
#endif
