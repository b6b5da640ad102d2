// Recording a run with PELLORIX_RECORD and playing the recording back: the
// same frames at the same samples, the same screenshots, up to a cut too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/replay_scripts.h"
#include "tests/e2e/screenshot_scripts.h"
#include "tests/support/run_program.h"
#include "tests/support/winning_game.h"

using namespace test_support;
using namespace replay_e2e;

namespace {

constexpr unsigned fixed_time = 1712345678;

Options recording(const std::string& script) {
    Options options;
    options.script = script;
    options.env = {"PELLORIX_RECORD=recording.txt"};
    options.timeout_seconds = 120;
    return options;
}

TEST(Replay, ARecordingPlaysBackTheSameFramesAndScreenshots) {
    // A game won with shots in every direction, a screenshot, and a pause; a
    // screenshot or a pause leaves the game as an idle pass would.
    const std::vector<SceCtrlData> opening = {
        sample(PSP_CTRL_SQUARE),
        sample(PSP_CTRL_CIRCLE),
        sample(PSP_CTRL_TRIANGLE),
        sample(PSP_CTRL_CROSS),
        sample(0),
        sample(PSP_CTRL_UP),
        sample(0),
        sample(0),
    };
    std::vector<SceCtrlData> game = winning_samples(3, fixed_time, opening);
    ASSERT_FALSE(game.empty());
    std::vector<SceCtrlData> samples = {sample(0), sample(PSP_CTRL_CROSS), sample(0), sample(PSP_CTRL_LEFT),
                                        sample(0), sample(PSP_CTRL_CROSS)};
    const size_t game_start = samples.size();
    samples.insert(samples.end(), game.begin(), game.end());
    // The paused pass: START, then what the pause reads until START again.
    samples[game_start + 7] = sample(PSP_CTRL_START);
    samples.insert(samples.begin() + long(game_start + 8), {sample(0), sample(0), sample(PSP_CTRL_START)});
    samples.insert(samples.end(), 20, sample(0));

    std::map<size_t, std::string> snaps;
    for (size_t i = 0; i < samples.size(); i += 7) snaps[i] = "frame" + std::to_string(i) + ".ppm";
    snaps[samples.size() - 1] = "last.ppm";

    ProgramRun recorded =
        run_pellorix(recording("time " + std::to_string(fixed_time) + "\n" + with_snaps(samples, snaps)));
    ASSERT_EQ(recorded.status, 0);
    const std::string recording_text = recorded.read("recording.txt");
    ASSERT_EQ(recording_text.rfind("# ", 0), 0u);
    EXPECT_NE(recording_text.find("\ntime " + std::to_string(fixed_time) + "\n"), std::string::npos);

    // Every sample read or peeked, and nothing else.
    std::vector<SceCtrlData> played = samples_of(recording_text);
    ASSERT_EQ(played.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) ASSERT_TRUE(same(played[i], samples[i])) << "sample " << i;

    // Played back with the snaps at the same samples; the recording brings its time.
    Options replay;
    replay.script = with_snaps(played, snaps) + "time " + std::to_string(fixed_time) + "\n";
    ProgramRun replayed = run_pellorix(replay);
    ASSERT_EQ(replayed.status, 0);
    for (const auto& [at, name] : snaps) {
        std::string a = recorded.read(name), b = replayed.read(name);
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == b) << name << " differs in the replay";
    }
    std::vector<std::string> shots = shot_e2e::screenshots_in(recorded.dir);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shot_e2e::screenshots_in(replayed.dir), shots);
    EXPECT_TRUE(recorded.read(shots[0]) == replayed.read(shots[0]));

    // The recording file itself plays back as it stands, to its end.
    Options as_is;
    as_is.script = recording_text;
    as_is.env = {"PELLORIX_RECORD=again.txt"};
    ProgramRun again = run_pellorix(as_is);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.read("again.txt"), recording_text);
}

TEST(Replay, ARecordingCutOffByAKillPlaysBackUpToTheCut) {
    // Far longer than the run is let go on: the program is killed part-way.
    std::string script = "1 -\n1 CROSS\n1 -\n1 CROSS\n";
    for (int i = 0; i < 2000; ++i) script += "7 - 255 128\n5 TRIANGLE\n9 - 0 0\n";
    Options options = recording(script);
    options.timeout_seconds = 8;
    ProgramRun cut = run_pellorix(options);
    ASSERT_EQ(cut.status, 128 + 9) << "the run should have been killed";

    const std::string recording_text = cut.read("recording.txt");
    std::vector<SceCtrlData> played = samples_of(recording_text), scripted = samples_of(script);
    ASSERT_GT(played.size(), 3u) << "the run should have reached the game";
    ASSERT_LT(played.size(), scripted.size());
    for (size_t i = 0; i < played.size(); ++i) ASSERT_TRUE(same(played[i], scripted[i])) << "sample " << i;

    // Played back, it ends where the cut was, as exit to the system.
    Options replay;
    replay.script = recording_text;
    replay.env = {"PELLORIX_RECORD=again.txt"};
    ProgramRun again = run_pellorix(replay);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(samples_of(again.read("again.txt")).size(), played.size());
}

TEST(Replay, ATimeLinePlacesTheEnemiesAlikeAtEveryRun) {
    auto game_frame = [](unsigned t) {
        Options options;
        options.script = "time " + std::to_string(t) + "\n1 -\n1 CROSS\n1 -\n1 CROSS\n2 -\nsnap game.ppm\n";
        ProgramRun run = run_pellorix(options);
        EXPECT_EQ(run.status, 0);
        return run.read("game.ppm");
    };
    const std::string first = game_frame(fixed_time);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(game_frame(fixed_time) == first);
    EXPECT_FALSE(game_frame(fixed_time + 1) == first);
}

TEST(Replay, ARecordingThatCannotBeWrittenStopsTheProgramBeforeAnythingElse) {
    Options options;
    options.script = "1 SELECT\n";
    options.env = {"PELLORIX_RECORD=no/such/folder/recording.txt"};
    ProgramRun run = run_pellorix(options);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.terminal_err.find("no/such/folder/recording.txt"), std::string::npos);
    EXPECT_TRUE(run.trace_lines().empty());
}

// A disk that fills mid-game, as a limit on the size of the files the program
// writes: the recording says so once on the terminal and stops there, whole
// up to its last full line, and the game plays on to the script's end.
TEST(Replay, ARecordingThatCanNoLongerBeWrittenSaysSoAndTheGamePlaysOn) {
    std::vector<SceCtrlData> samples = {sample(0), sample(PSP_CTRL_CROSS), sample(0), sample(PSP_CTRL_CROSS)};
    for (int i = 0; i < 150; ++i) samples.insert(samples.end(), {sample(PSP_CTRL_LEFT), sample(PSP_CTRL_RIGHT)});
    Options options = recording("time " + std::to_string(fixed_time) + "\n" + with_snaps(samples, {}) + "exit 7\n");
    options.file_size_limit = 2000;
    // The trace, which the limit would stop too, where no limit reaches.
    options.env.push_back("PELLORIX_TRACE=/dev/null");
    ProgramRun run = run_pellorix(options);
    EXPECT_EQ(run.status, 7) << "the script played to its end\n" << run.terminal_err;

    const std::string told =
        "pellorix: can't write the recording " + run.path("recording.txt") + " (" + std::strerror(EFBIG) + ")";
    const size_t at = run.terminal_err.find(told);
    EXPECT_NE(at, std::string::npos) << run.terminal_err;
    EXPECT_EQ(run.terminal_err.find(told, at + 1), std::string::npos) << "said once: " << run.terminal_err;
    EXPECT_EQ(std::count(run.terminal_err.begin(), run.terminal_err.end(), '\n'), 1) << run.terminal_err;

    std::string recorded = run.read("recording.txt");
    EXPECT_LE(recorded.size(), size_t(options.file_size_limit));
    recorded.resize(recorded.rfind('\n') + 1);
    const std::vector<SceCtrlData> played = samples_of(recorded);
    EXPECT_GT(played.size(), 20u);
    ASSERT_LT(played.size(), samples.size());
    for (size_t i = 0; i < played.size(); ++i) EXPECT_TRUE(same(played[i], samples[i])) << "sample " << i;
}

}  // namespace

namespace {

TEST(Replay, TheRecordAndReplayOptionsRecordAndPlayBackAsTheVariablesDo) {
    Options options;
    options.script = "1 -\n1 CROSS\n1 -\n1 CROSS\n20 - 255 0\n3 TRIANGLE\n1 -\n";
    options.args = {"--record", "game.txt"};
    ProgramRun recorded = run_pellorix(options);
    ASSERT_EQ(recorded.status, 0) << recorded.terminal_err;
    const std::string recording_text = recorded.read("game.txt");
    EXPECT_EQ(samples_of(recording_text).size(), samples_of(options.script).size());

    // Watched headless here: it plays to its end and ends as exit to the system.
    Options replay;
    replay.args = {"--replay=" + recorded.path("game.txt"), "--record", "again.txt"};
    ProgramRun replayed = run_pellorix(replay);
    EXPECT_EQ(replayed.status, 0) << replayed.terminal_err;
    EXPECT_EQ(replayed.read("again.txt"), recording_text);

    for (const char* wrong : {"--record", "--replay", "--replay="}) {
        Options bad;
        bad.args = {wrong};
        ProgramRun run = run_pellorix(bad);
        EXPECT_EQ(run.status, 2) << wrong;
        EXPECT_NE(run.terminal_err.find("needs a file"), std::string::npos) << wrong << ": " << run.terminal_err;
    }
}

}  // namespace
