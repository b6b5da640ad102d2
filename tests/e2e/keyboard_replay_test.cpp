// A game played on the keyboard in a real window on Xvfb, recorded, then
// played back headless: the same samples to the end, the same screenshots,
// and the frames the window showed wherever it held still.
//
// How the keyboard run goes depends on the machine's timing; the test holds
// only to what holds whatever the timing: each key is held until the program
// has read it, and the replay must equal the run that was recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/replay_scripts.h"
#include "tests/e2e/screenshot_scripts.h"
#include "tests/support/run_program.h"
#include "tests/support/x_display.h"

using namespace test_support;
using namespace replay_e2e;

#ifdef HAVE_XLIB
namespace {

// Polled more often than wait_for's default: a key is let go soon after the
// program read it, before the screen it led to reads the next sample.
template <typename Ready>
bool soon(Ready ready) {
    return wait_for(ready, 10, std::chrono::milliseconds(5));
}

// The samples of a recording the program is still writing. A line may be
// caught half-written: a reading counts once two in a row agree and parse.
struct Recording {
    std::string path;
    std::vector<SceCtrlData> samples;

    size_t refresh() {
        std::string text = read_file(path);
        for (std::string again; (again = read_file(path)) != text;) text = again;
        std::vector<SceCtrlData> now;
        ScriptError error;
        if (parse_samples(text, now, error) && now.size() >= samples.size()) samples = std::move(now);
        return samples.size();
    }
};

using Shows = std::function<bool(const SceCtrlData&)>;
Shows buttons(uint32_t word) {
    return [word](const SceCtrlData& s) { return s.Buttons == word; };
}

// A window capture at a moment the frame held still, and the number of
// samples the program had read by then: the replay snaps before that sample.
struct Still {
    std::string name;
    size_t at = 0;
    Xwd window;
};

struct KeyboardReplay : ::testing::Test {
    std::unique_ptr<XSession> session;
    Display* d = nullptr;
    Xlib x;
    Recording recording;
    std::string trace, sandbox;

    void SetUp() override {
        SKIP_WITHOUT_X(XNeeds{.keys = true});
        session = std::make_unique<XSession>(1280, 720, XNeeds{.keys = true});
        ASSERT_EQ(session->problem(), "");
        d = session->d;
        x = session->x;
    }
    const std::string& display() const { return session->display(); }

    // Each screen sets the controller up as it is entered: 1 the title
    // menu, 2 world selection, 3 the game.
    long screens() const {
        auto lines = read_lines(trace);
        return std::count(lines.begin(), lines.end(), "sceCtrlSetSamplingMode 1");
    }

    // Holds the keys until the program has read count samples that show
    // them, then lets go and waits for a sample that does not: a press of its
    // own on a slow machine as on a fast one.
    bool press(const std::vector<const char*>& keys, const Shows& shows, size_t count = 1) {
        const size_t from = recording.refresh();
        auto shown = [&] {
            return size_t(std::count_if(recording.samples.begin() + long(from), recording.samples.end(), shows));
        };
        for (const char* key : keys) x.key(d, key, true);
        bool held = soon([&] {
            recording.refresh();
            return shown() >= count;
        });
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) x.key(d, *key, false);
        return held && soon([&] {
                   recording.refresh();
                   return !shows(recording.samples.back());
               });
    }

    // In the game and in the pause alike, every sample that holds START
    // alone goes in or out of the pause.
    bool set_pause(bool& paused, bool wanted) {
        for (int attempt = 0; attempt < 4 && paused != wanted; ++attempt) {
            const size_t from = recording.refresh();
            if (!press({"space"}, buttons(PSP_CTRL_START))) return false;
            long starts =
                std::count_if(recording.samples.begin() + long(from), recording.samples.end(), buttons(PSP_CTRL_START));
            if (starts % 2) paused = !paused;
        }
        return paused == wanted;
    }

    Still capture_still(Window w, const std::string& name) {
        Still still{name, 0, capture_window(display(), w, sandbox + "/" + name + ".xwd")};
        still.at = recording.refresh();
        return still;
    }
};

// Sends the close button should the test stop half-way, so that the program
// does not play on to its time-out.
struct CloseWhenLeft {
    const Xlib& x;
    Display* d;
    ~CloseWhenLeft() {
        if (Window w = x.find_window(d, "Pellorix")) x.send_close(d, w);
    }
};

TEST_F(KeyboardReplay, AGamePlayedOnTheKeyboardReplaysHeadlessFrameForFrame) {
    WindowRun run(display(), {.env = {"PELLORIX_RECORD=recording.txt"}, .timeout_seconds = 120});
    recording.path = run.path("recording.txt");
    trace = run.path("trace.txt");
    sandbox = run.sandbox();
    std::vector<Still> stills;
    {
        CloseWhenLeft closer{x, d};
        ASSERT_TRUE(wait_for([&] { return screens() >= 1; }));
        Window w = 0;
        ASSERT_TRUE(wait_for([&] { return (w = x.find_window(d, "Pellorix")) != 0; }));
        ASSERT_TRUE(x.focus(d, w));

        // The title menu, Play lit, drawn after its first sample.
        ASSERT_TRUE(soon([&] { return recording.refresh() >= 2; }));
        stills.push_back(capture_still(w, "title.ppm"));

        // Play, then a move to another world, then into the game. A press
        // the menu did not count (as at its first sample) is pressed again.
        for (int i = 0; i < 3 && screens() < 2; ++i) ASSERT_TRUE(press({"z"}, buttons(PSP_CTRL_CROSS)));
        ASSERT_EQ(screens(), 2) << "world selection was not entered";
        ASSERT_TRUE(press({"Left"}, buttons(PSP_CTRL_LEFT)));
        const size_t moved = recording.refresh();
        ASSERT_TRUE(soon([&] { return recording.refresh() > moved; }));
        stills.push_back(capture_still(w, "world.ppm"));
        for (int i = 0; i < 3 && screens() < 3; ++i) ASSERT_TRUE(press({"z"}, buttons(PSP_CTRL_CROSS)));
        ASSERT_EQ(screens(), 3) << "the game was not entered";

        // A screenshot, a flight, a pause held still, then fire in every
        // direction while flying.
        ASSERT_TRUE(press({"Up"}, buttons(PSP_CTRL_UP)));
        ASSERT_TRUE(soon([&] { return !shot_e2e::screenshots_in(run.sandbox()).empty(); }))
            << "no screenshot was taken";
        ASSERT_TRUE(press(
            {"l", "k"}, [](const SceCtrlData& s) { return s.Lx == 255 && s.Ly == 255; }, 40));
        bool paused = false;
        ASSERT_TRUE(set_pause(paused, true));
        stills.push_back(capture_still(w, "pause.ppm"));
        ASSERT_TRUE(set_pause(paused, false));
        struct Fire {
            const char* key;
            uint32_t button;
            const char* stick;
            uint8_t lx, ly;
        };
        constexpr Fire fire[] = {
            {"a", PSP_CTRL_SQUARE, "j", 0, 128},
            {"s", PSP_CTRL_TRIANGLE, "i", 128, 0},
            {"x", PSP_CTRL_CIRCLE, "l", 255, 128},
            {"z", PSP_CTRL_CROSS, "k", 128, 255},
        };
        for (const Fire& f : fire) {
            SCOPED_TRACE(f.key);
            ASSERT_TRUE(press(
                {f.key, f.stick},
                [&](const SceCtrlData& s) { return s.Buttons == f.button && s.Lx == f.lx && s.Ly == f.ly; }, 30));
        }
        // Another screenshot, unless the game was won meanwhile.
        if (screens() == 3) {
            ASSERT_TRUE(press({"Up"}, buttons(PSP_CTRL_UP)));
        }

        // SELECT ends the game as exit to the system.
        x.key(d, "Return", true);
        run.finish();
        x.key(d, "Return", false);
    }
    const ProgramRun& played = run.finish();
    ASSERT_EQ(played.status, 0) << played.terminal_err;
    for (const Still& still : stills) ASSERT_EQ(still.window.problem, "") << still.name;

    const std::string recorded = read_file(recording.path);
    std::vector<SceCtrlData> samples = samples_of(recorded);
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.back().Buttons, uint32_t(PSP_CTRL_SELECT)) << "the recording goes on past the SELECT";
    std::vector<ScriptStep> steps;
    ScriptError error;
    long long seconds = 0;
    ASSERT_TRUE(parse_controller_script(recorded, "", steps, error) && script_fixed_time(steps, seconds))
        << "the recording has no time line";
    const std::vector<std::string> shots = shot_e2e::screenshots_in(played.dir);
    ASSERT_FALSE(shots.empty());

    // Played back headless, with a snap wherever the window was captured.
    std::map<size_t, std::string> snaps;
    for (const Still& still : stills) snaps[still.at] = still.name;
    Options replay;
    replay.script = "time " + std::to_string(seconds) + "\n" + with_snaps(samples, snaps);
    replay.env = {"PELLORIX_RECORD=again.txt"};
    replay.timeout_seconds = 120;
    ProgramRun replayed = run_pellorix(replay);
    ASSERT_EQ(replayed.status, 0) << replayed.terminal_err;

    // The same samples, read to the same end, with the same console calls.
    EXPECT_TRUE(replayed.read("again.txt") == recorded) << "the replay read other samples than the recording";
    EXPECT_TRUE(replayed.trace_lines() == played.trace_lines()) << "the replay made other console calls";
    EXPECT_EQ(shot_e2e::screenshots_in(replayed.dir), shots);
    for (const std::string& shot : shots) EXPECT_TRUE(replayed.read(shot) == played.read(shot)) << shot << " differs";
    for (const Still& still : stills) {
        Image snap = read_ppm(replayed.path(still.name));
        ASSERT_EQ(snap.width, 480) << still.name;
        std::string first;
        EXPECT_EQ(unlike_at_twice(snap, still.window.image, first), 0)
            << "the replay's frame at sample " << still.at << " is not the window's " << still.name
            << ": the first fault at " << first;
    }
}

// Taps shorter than a sample, sent through XTest in a real window: every
// one reaches the game, held in one sample or more, each a press of its own.
// START, held a long time, is in one sample only.
TEST_F(KeyboardReplay, EveryTapIsSeenAndStartIsOnePressHoweverLong) {
    WindowRun run(display(), {.env = {"PELLORIX_RECORD=recording.txt"}, .timeout_seconds = 120});
    recording.path = run.path("recording.txt");
    trace = run.path("trace.txt");
    CloseWhenLeft closer{x, d};
    ASSERT_TRUE(wait_for([&] { return screens() >= 1; }));
    Window w = 0;
    ASSERT_TRUE(wait_for([&] { return (w = x.find_window(d, "Pellorix")) != 0; }));
    ASSERT_TRUE(x.focus(d, w));
    ASSERT_TRUE(soon([&] { return recording.refresh() >= 2; }));

    // On the title menu DOWN only lights Exit: taps of 0 to 20 ms, far apart.
    const int taps_ms[] = {0, 0, 1, 2, 4, 6, 8, 10, 12, 14, 16, 20};
    const size_t from = recording.refresh();
    for (int ms : taps_ms) {
        x.key(d, "Down", true);
        if (ms) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        x.key(d, "Down", false);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // START by Space, held for half a second: one sample holds it.
    const size_t before_start = recording.refresh();
    x.key(d, "space", true);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    x.key(d, "space", false);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    ASSERT_TRUE(soon([&] { return recording.refresh() > before_start + 30; }));

    int presses = 0;
    bool held = false;
    for (size_t i = from; i < before_start; ++i) {
        const bool down = recording.samples[i].Buttons & PSP_CTRL_DOWN;
        presses += down && !held;
        held = down;
    }
    EXPECT_EQ(presses, int(std::size(taps_ms))) << "every tap a press of its own";
    const long starts = std::count_if(recording.samples.begin() + long(before_start), recording.samples.end(),
                                      [](const SceCtrlData& s) { return s.Buttons & PSP_CTRL_START; });
    EXPECT_EQ(starts, 1) << "a long press of START is one press";
}

}  // namespace
#endif
