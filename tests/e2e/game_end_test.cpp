// Games of build/pellorix won to their end, one after the other. The enemies'
// places come from time() at the start of each game, which the script fixes:
// the test wins each game beforehand with the game's own code and plays the
// program the samples that won it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/winning_game.h"

using namespace test_support;

namespace {

constexpr unsigned fixed_time = 1600000000;
constexpr double tick = 1.0 / 60;
// Samples spent in world selection between the games, the music playing on.
constexpr size_t idle = 90;

bool shows_world_selection(const Image& frame) {
    static const Image background = load_picture("menu_w.png");
    return frame.width == 480 && crop(frame, 0, 0, 480, 80) == crop(background, 0, 0, 480, 80);
}

struct two_games {
    ProgramRun run;
    size_t first_passes = 0;
    bool won = false;
};

// Game 1 in world 1, then game 2 in world 2 (the middle of world selection).
two_games play_two_games() {
    two_games g;
    std::vector<SceCtrlData> first = winning_samples(1, fixed_time);
    std::vector<SceCtrlData> second = winning_samples(2, fixed_time);
    if (first.empty() || second.empty()) return g;
    g.first_passes = first.size();

    Options options;
    options.disk_audio = true;
    options.script =
        "time " + std::to_string(fixed_time) + "\n1 -\n1 CROSS\n1 -\n1 RIGHT\n1 CROSS\n" + script_of(first) +
        "snap last_frame.ppm\n"
        "1 -\nsnap selection1.ppm\n" +
        std::to_string(idle - 1) + " -\n1 CROSS\n" + script_of(second) + "1 -\nsnap selection2.ppm\n30 -\n";
    g.run = run_pellorix(options);
    g.won = shows_world_selection(read_ppm(g.run.path("selection1.ppm"))) &&
            shows_world_selection(read_ppm(g.run.path("selection2.ppm")));
    return g;
}

TEST(GameEnd, TwoGamesWonInARowHandOverToWorldSelectionWithTheMusicPlaying) {
    two_games g = play_two_games();
    ASSERT_GT(g.first_passes, 0u) << "the scripted player should win these games";
    ASSERT_TRUE(g.won) << "the program did not play the games that were won";
    EXPECT_EQ(g.run.status, 0);

    // The pass that ends a game draws nothing: the last frame is still a game's.
    EXPECT_FALSE(shows_world_selection(read_ppm(g.run.path("last_frame.ppm"))));
    int game_starts = 0, selections = 0;
    for (const std::string& line : g.run.trace_lines()) {
        game_starts += line == "scePowerSetClockFrequency 333 333 166";
        selections += line == "sceCtrlSetSamplingCycle 0";
    }
    EXPECT_EQ(game_starts, 1 + 2);  // start-up, then each game
    EXPECT_EQ(selections, 6);       // title, selection, game, selection, game, selection

    // The world music plays on over world selection after the first game.
    std::vector<int16_t> audio = g.run.audio();
    constexpr double samples_per_second = 44100 * 2;
    const double end_of_first = (g.first_passes + 5) * tick;  // from the title menu's start
    const size_t from = size_t((end_of_first + 0.3) * samples_per_second);
    const size_t to = size_t((end_of_first + idle * tick - 0.2) * samples_per_second);
    ASSERT_GT(audio.size(), to);
    EXPECT_GT(peak(audio, from, to), 1000);
}

// A game in world 2 won by a shot down, CROSS held on its last pass and on for
// 5 samples after: world selection takes the held CROSS for no press.
TEST(GameEnd, AGameEndedWithCrossHeldEntersWorldSelectionAndNoGame) {
    unsigned seed = fixed_time;
    std::vector<SceCtrlData> samples;
    for (unsigned t = fixed_time; t < fixed_time + 60 && samples.empty(); ++t) {
        samples = winning_samples(2, t);
        if (!samples.empty() && samples.back().Buttons != PSP_CTRL_CROSS) samples.clear();
        seed = t;
    }
    ASSERT_FALSE(samples.empty()) << "no game here was won by a shot down";
    Options options;
    options.script = "time " + std::to_string(seed) + "\n1 -\n1 CROSS\n1 -\n1 CROSS\n" + script_of(samples) +
                     "5 CROSS\nsnap held.ppm\n1 -\n";
    ProgramRun run = run_pellorix(options);
    EXPECT_EQ(run.status, 0);
    int screens = 0, game_starts = 0;
    for (const std::string& line : run.trace_lines()) {
        game_starts += line == "scePowerSetClockFrequency 333 333 166";
        screens += line == "sceCtrlSetSamplingCycle 0";
    }
    EXPECT_EQ(screens, 4) << "title, world selection, game, world selection, and no game after it";
    EXPECT_EQ(game_starts, 1 + 1);  // start-up, then the one game
    EXPECT_TRUE(shows_world_selection(read_ppm(run.path("held.ppm"))));
}

}  // namespace
