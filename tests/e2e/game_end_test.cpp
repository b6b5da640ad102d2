// Games of build/pellorix won to their end, one after the other. The enemies'
// places come from the clock's second at the start of each game: the test
// starts the program so that each game starts well inside a second it knows,
// wins that game beforehand with the game's own code, and plays the program
// the samples that won it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "game/partie.h"
#include "game/resources.h"
#include "tests/support/game_player.h"
#include "tests/support/pictures.h"
#include "tests/support/run_program.h"

using namespace test_support;

namespace {

// How far into a second the test aims a game's start, and how long the
// program takes from its start to the start of its first game: the banner's
// 1.5 s, then the menus' samples. The estimate is the least it can take, so
// a game only ever starts late: the aim leaves most of the second for that.
constexpr double aim = 0.15;
constexpr double tick = 1.0 / 60;
double to_first_game(int menu_samples) { return 1.53 + menu_samples * tick; }

double wall_clock() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

const partie* watched = nullptr;
player playing;
std::vector<SceCtrlData>* recorded = nullptr;
Uint32 fake_now = 0;

int recording_read(SceCtrlData* pad, int) {
    *pad = player_sample(*watched, playing);
    recorded->push_back(*pad);
    return 1;
}

// One pass per 1/60 s: every pass of the program makes a shot step.
Uint32 sixty_hertz() { return fake_now += 17; }

// The samples that win the game whose enemies come from seed, one per pass.
std::vector<SceCtrlData> winning_samples(int world, unsigned seed) {
    std::vector<SceCtrlData> samples;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd) || chdir(PELLORIX_SOURCE_DIR) != 0) return samples;
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 480, 272, 32, 0xff, 0xff00, 0xff0000, 0);
    partie p{};
    start_game(p, world);
    srand(seed);
    place_pieces(p);
    watched = &p;
    playing = {};
    recorded = &samples;
    fake_now = 1000;
    bool over = false;
    for (int pass = 0; pass < 5000 && !over; ++pass) over = !game_pass(p, screen, recording_read, sixty_hertz);
    if (!over) samples.clear();
    clean_output();
    SDL_FreeSurface(screen);
    if (chdir(cwd) != 0) samples.clear();
    return samples;
}

// The first moment, at least `room` seconds from now, to start the program
// at for its first game to start `aim` into a second.
double start_time(int menu_samples, double room) {
    double start = std::floor(wall_clock()) + aim - to_first_game(menu_samples);
    while (start < wall_clock() + room) start += 1;
    return start;
}

void sleep_until(double when) {
    std::this_thread::sleep_until(std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(when))));
}

size_t replayed = 0;
const std::vector<SceCtrlData>* replaying = nullptr;

int replaying_read(SceCtrlData* pad, int) {
    *pad = replayed < replaying->size() ? (*replaying)[replayed] : SceCtrlData{};
    ++replayed;
    return 1;
}

// Whether these samples, one per pass, end the game from seed on their last.
bool wins_on_the_last(int world, unsigned seed, const std::vector<SceCtrlData>& samples) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd) || chdir(PELLORIX_SOURCE_DIR) != 0) return false;
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 480, 272, 32, 0xff, 0xff00, 0xff0000, 0);
    partie p{};
    start_game(p, world);
    srand(seed);
    place_pieces(p);
    replaying = &samples;
    replayed = 0;
    fake_now = 1000;
    bool over = false;
    while (!over && replayed < samples.size()) over = !game_pass(p, screen, replaying_read, sixty_hertz);
    clean_output();
    SDL_FreeSurface(screen);
    return chdir(cwd) == 0 && over && replayed == samples.size();
}

std::string script_of(const std::vector<SceCtrlData>& samples) {
    std::string script;
    for (size_t i = 0; i < samples.size();) {
        size_t n = 1;
        const SceCtrlData& s = samples[i];
        while (i + n < samples.size() && samples[i + n].Buttons == s.Buttons && samples[i + n].Lx == s.Lx &&
               samples[i + n].Ly == s.Ly)
            ++n;
        char line[64];
        if (s.Buttons)
            std::snprintf(line, sizeof line, "%zu 0x%x %d %d\n", n, unsigned(s.Buttons), s.Lx, s.Ly);
        else
            std::snprintf(line, sizeof line, "%zu - %d %d\n", n, s.Lx, s.Ly);
        script += line;
        i += n;
    }
    return script;
}

bool shows_world_selection(const Image& frame) {
    static const Image background = load_picture("menu_w.png");
    return frame.width == 480 && crop(frame, 0, 0, 480, 80) == crop(background, 0, 0, 480, 80);
}

// Runs the program, noting the wall-clock time at which each game starts as
// its trace shows it.
ProgramRun run_timing_games(const std::string& sandbox, const Options& options, std::vector<double>& starts) {
    ProgramRun run;
    std::atomic<bool> done{false};
    std::thread program([&] {
        run = run_in(sandbox, options);
        done = true;
    });
    const std::string trace = sandbox + "/trace.txt";
    const std::string game_start = "scePowerSetClockFrequency 333 333 166\n";
    while (!done) {
        const std::string text = read_file(trace);
        size_t seen = 0;  // the first is start-up's
        for (size_t at = text.find(game_start); at != std::string::npos; at = text.find(game_start, at + 1)) ++seen;
        while (starts.size() + 1 < seen) starts.push_back(wall_clock());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    program.join();
    return run;
}

struct two_games {
    ProgramRun run;
    size_t first_passes = 0, idle = 0;
    bool won = false;
    double second_late = 0;  // how much later than its estimate game 2 started
};

// Starts the program so that game 1 (world 1) starts at `aim` into a second,
// and game 2 (world 2, the middle of world selection) likewise, expecting it
// `late` seconds after its estimate (0: not measured yet). Winning them
// beforehand must fit in `room` seconds.
two_games play_two_games(double room, double late) {
    two_games g;
    const std::string sandbox = make_sandbox();
    const std::string menus = "1 -\n1 CROSS\n1 -\n1 RIGHT\n1 CROSS\n";
    const double start = start_time(5, room);
    const double first_game = start + to_first_game(5);
    std::vector<SceCtrlData> first = winning_samples(1, unsigned(std::floor(first_game)));
    if (first.empty()) return g;
    // World selection idles for a second or two, so that game 2 too starts at
    // `aim`; or, expected late by a measure that varies either way, mid-second.
    const double after_first = first_game + (first.size() + 1) * tick + late;
    const double aim_second = late != 0 ? 0.5 : aim;
    const long to_aim = (std::lround((aim_second - (after_first - std::floor(after_first))) / tick) % 60 + 60) % 60;
    g.idle = size_t(60 + to_aim);
    const double second_game = after_first + g.idle * tick;
    std::vector<SceCtrlData> second = winning_samples(2, unsigned(std::floor(second_game)));
    if (second.empty()) return g;
    g.first_passes = first.size();

    Options options;
    options.disk_audio = true;
    options.script = menus + script_of(first) +
                     "snap last_frame.ppm\n"
                     "1 -\nsnap selection1.ppm\n" +
                     std::to_string(g.idle - 1) + " -\n1 CROSS\n" + script_of(second) +
                     "1 -\nsnap selection2.ppm\n30 -\n";
    // Winning them beforehand took too long: the caller tries again.
    if (wall_clock() > start) return g;
    sleep_until(start);
    std::vector<double> starts;
    g.run = run_timing_games(sandbox, options, starts);
    if (starts.size() == 2) g.second_late = late + starts[1] - second_game;
    g.won = shows_world_selection(read_ppm(g.run.path("selection1.ppm"))) &&
            shows_world_selection(read_ppm(g.run.path("selection2.ppm")));
    return g;
}

TEST(GameEnd, TwoGamesWonInARowHandOverToWorldSelectionWithTheMusicPlaying) {
    two_games g;
    // A loaded machine can take longer than the room given to win the games
    // beforehand, or run passes late enough for game 2 to miss its second:
    // every late pass adds to the next game's start. A try that missed tells
    // the next how late to expect it.
    for (int attempt = 0; attempt < 4 && !g.won; ++attempt) g = play_two_games(2.0 + attempt, g.second_late);
    ASSERT_TRUE(g.won) << "the two games were not won in four tries";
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
    const size_t to = size_t((end_of_first + g.idle * tick - 0.2) * samples_per_second);
    ASSERT_GT(audio.size(), to);
    EXPECT_GT(peak(audio, from, to), 1000);
}

struct ended_firing {
    ProgramRun run;
    int screens = 0, game_starts = 0;  // entries of a screen, and of a game, in the trace
};

// One game in world 2 won with CROSS (fire down) held on its last pass and on
// for 5 samples after; then the script lets go and ends. Winning it
// beforehand must fit in `room` seconds.
ended_firing win_firing_down(double room) {
    ended_firing e;
    const std::string sandbox = make_sandbox();
    const std::string menus = "1 -\n1 CROSS\n1 -\n1 CROSS\n";
    double start = 0;
    std::vector<SceCtrlData> samples;
    // Not every game can end with CROSS held: look for a second whose game can.
    for (int tries = 0; tries < 10 && samples.empty(); ++tries) {
        start = start_time(4, room);
        const unsigned seed = unsigned(std::floor(start + to_first_game(4)));
        samples = winning_samples(2, seed);
        if (samples.empty()) continue;
        samples.back().Buttons = PSP_CTRL_CROSS;
        if (!wins_on_the_last(2, seed, samples) || wall_clock() > start) samples.clear();
    }
    if (samples.empty()) return e;
    Options options;
    options.script = menus + script_of(samples) + "5 CROSS\nsnap held.ppm\n1 -\n";
    sleep_until(start);
    e.run = run_in(sandbox, options);
    for (const std::string& line : e.run.trace_lines()) {
        e.game_starts += line == "scePowerSetClockFrequency 333 333 166";
        e.screens += line == "sceCtrlSetSamplingCycle 0";
    }
    return e;
}

TEST(GameEnd, AGameEndedWithCrossHeldEntersWorldSelectionAndNoGame) {
    ended_firing e;
    // Title, world selection, the game: a loaded machine can start the program
    // late enough to miss its second, and the game goes on unwon.
    for (int attempt = 0; attempt < 3 && e.screens <= 3; ++attempt) e = win_firing_down(2.0 * (attempt + 1));
    ASSERT_GT(e.screens, 3) << "no game was won in three tries";
    EXPECT_EQ(e.run.status, 0);
    EXPECT_EQ(e.screens, 4) << "title, world selection, game, world selection, and no game after it";
    EXPECT_EQ(e.game_starts, 1 + 1);  // start-up, then the one game
    EXPECT_TRUE(shows_world_selection(read_ppm(e.run.path("held.ppm"))));
}

}  // namespace
