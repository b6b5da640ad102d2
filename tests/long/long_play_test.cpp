// Long play: a thousand games in-process and fifty through build/pellorix, each
// entered through world selection, won, and handed back. What the process
// holds after the last game is what it held after the first.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/partie.h"
#include "game/resources.h"
#include "menus/menus.h"
#include "platform/console/controller.h"
#include "platform/seams/fixed_time.h"
#include "tests/support/game_player.h"
#include "tests/support/run_program.h"
#include "tests/support/winning_game.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#endif
#ifdef UNDER_ASAN
#include <sanitizer/allocator_interface.h>
#endif

using namespace test_support;

namespace {

// How far the last game may leave the figures above the first's: the
// allocator's and the mixer's own slack, far below what one game loads.
constexpr long heap_margin = 64 * 1024;
constexpr long resident_margin = 2 * 1024 * 1024;

struct Usage {
    long heap = 0, resident = 0, descriptors = 0;
};

std::ostream& operator<<(std::ostream& out, const Usage& u) {
    return out << "heap " << u.heap << " B, resident " << u.resident << " B, " << u.descriptors << " descriptors";
}

long count_descriptors(const std::string& fd_dir) {
    DIR* dir = opendir(fd_dir.c_str());
    if (!dir) return -1;
    long n = 0;
    while (dirent* e = readdir(dir)) n += e->d_name[0] != '.';
    closedir(dir);
    return n;
}

long resident_of(const std::string& proc) {
    std::ifstream status(proc + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
    return -1;
}

// This process: the heap in use as the allocator counts it.
Usage usage_here() {
    Usage u;
#ifdef UNDER_ASAN
    u.heap = long(__sanitizer_get_current_allocated_bytes());
#else
    struct mallinfo2 info = mallinfo2();
    u.heap = long(info.uordblks + info.hblkhd);
#endif
    u.resident = resident_of("/proc/self");
    // Less the one opendir holds while it counts.
    u.descriptors = count_descriptors("/proc/self/fd") - 1;
    return u;
}

#ifdef HEAP_AT_SNAP_LIB
// Another process: its heap's bytes in use as it last told them at a snap
// (HEAP_AT_SNAP_FILE, tests/long/heap_at_snap.c), its resident memory and
// its descriptors.
Usage usage_of(int pid, const std::string& heap_file, const std::string& snap) {
    Usage u;
    std::ifstream told(heap_file);
    for (std::string file; told >> file >> u.heap;)
        if (file == snap) break;
    const std::string proc = "/proc/" + std::to_string(pid);
    u.resident = resident_of(proc);
    u.descriptors = count_descriptors(proc + "/fd");
    return u;
}
#endif

void expect_within_margin(const Usage& first, const Usage& last) {
    std::printf("after the first game: %s\n", (std::ostringstream() << first).str().c_str());
    std::printf("after the last game:  %s\n", (std::ostringstream() << last).str().c_str());
    EXPECT_GT(first.heap, 0);
    EXPECT_LE(last.heap, first.heap + heap_margin) << "first: " << first << "; last: " << last;
    EXPECT_LE(last.resident, first.resident + resident_margin) << "first: " << first << "; last: " << last;
    EXPECT_EQ(last.descriptors, first.descriptors) << "first: " << first << "; last: " << last;
}

std::vector<ScriptStep> script(const std::string& text) {
    std::vector<ScriptStep> steps;
    ScriptError error;
    EXPECT_TRUE(parse_controller_script(text, "", steps, error)) << error.reason;
    return steps;
}

const partie* watched = nullptr;
player playing;
Uint32 fake_now = 0;

std::mt19937 random_source(1000);
int pass_in_game = 0;

// The scripted player, but for a spell of random samples now and then: a few
// starting places hold it in a loop, and a while off its path breaks it.
int player_read(SceCtrlData* pad, int) {
    if ((pass_in_game++ / 1000) % 4 == 3) {
        *pad = SceCtrlData{};
        pad->Buttons = random_source() % 2 ? unsigned(PSP_CTRL_TRIANGLE) : 0u;
        pad->Lx = uint8_t(random_source());
        pad->Ly = uint8_t(random_source());
        playing = {};
    } else {
        *pad = player_sample(*watched, playing);
    }
    return 1;
}
Uint32 sixty_hertz() { return fake_now += 17; }

TEST(LongPlay, AThousandGamesInProcessLeaveMemoryAndDescriptorsWhereTheyWere) {
    constexpr int games = 1000;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(PELLORIX_SOURCE_DIR), 0);
    // Headless, as the unit tests are: SDL's dummy drivers unless told otherwise.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0) << SDL_GetError();
    SDL_Surface* screen = SDL_SetVideoMode(480, 272, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
    ASSERT_NE(screen, nullptr);
    Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024);

    // World selection takes each game in turn to another world.
    const char* moves[] = {"1 -\n", "1 RIGHT\n", "1 LEFT\n"};
    std::string text;
    for (int game = 0; game < games; ++game) text += std::string("1 -\n") + moves[game % 3] + "1 CROSS\n";
    controller_play_script(script(text + "1 -\n"));

    Usage first;
    int won = 0;
    for (int game = 1; game <= games; ++game) {
        const int world = choix(screen);
        ASSERT_EQ(world, game % 3 == 1 ? 2 : game % 3 == 2 ? 1 : 3) << "game " << game;
        fix_time(time_t(1700000000 + game));
        partie p{};
        start_game(p, world);
        watched = &p;
        playing = {};
        pass_in_game = 0;
        bool over = false;
        for (int pass = 0; pass < 40000 && !over; ++pass) over = !game_pass(p, screen, player_read, sixty_hertz);
        won += over;
        if (!over) ADD_FAILURE() << "game " << game << " (time " << 1700000000 + game << ") was not won";
        if (game == 1) first = usage_here();
    }
    const Usage last = usage_here();
    EXPECT_EQ(won, games);
    expect_within_margin(first, last);

    clean_output();
    Mix_CloseAudio();
    SDL_Quit();
    ASSERT_EQ(chdir(cwd), 0);
}

#ifdef HEAP_AT_SNAP_LIB
// The program writes its snap into a pipe: it waits there, in world
// selection, until the test has measured it and read the frame. Gives up
// when the program ends first.
Usage measure_at_snap(const std::string& fifo, const std::string& program, const std::string& heap_file,
                      const std::atomic<bool>& ended) {
    Usage u;
    int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return u;
    pollfd p{fd, POLLIN, 0};
    while (!ended && poll(&p, 1, 100) == 0) {
    }
    char buffer[65536];
    if ((p.revents & POLLIN) && read(fd, buffer, sizeof buffer) > 0) {
        // Its first bytes are there: the program is at the snap.
        u = usage_of(find_process(program), heap_file, fifo.substr(fifo.rfind('/') + 1));
        fcntl(fd, F_SETFL, 0);
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
    }
    close(fd);
    return u;
}

// The sanitizers' allocator keeps its own count: the program's heap is
// measured without them, and a sanitizer build has no such test.
TEST(LongPlay, FiftyGamesOfTheProgramLeaveMemoryAndDescriptorsWhereTheyWere) {
    constexpr int games = 50;
    constexpr unsigned fixed_time = 1700000000;
    const std::vector<SceCtrlData> won = winning_samples(2, fixed_time);
    ASSERT_FALSE(won.empty()) << "the scripted player should win this game";
    const std::string game = "1 -\n1 CROSS\n" + script_of(won);

    const std::string sandbox = make_sandbox();
    const std::string first_fifo = sandbox + "/first.ppm", last_fifo = sandbox + "/last.ppm";
    ASSERT_EQ(mkfifo(first_fifo.c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(last_fifo.c_str(), 0644), 0);
    std::string text = "time " + std::to_string(fixed_time) + "\n1 -\n1 CROSS\n" + game + "2 -\nsnap first.ppm\n";
    for (int i = 2; i <= games; ++i) text += game;
    text += "2 -\nsnap last.ppm\n1 SELECT\n";

    Options options;
    options.script = text;
    options.timeout_seconds = 3000;
    const std::string heap_file = sandbox + "/heap.txt";
    options.env = {std::string("LD_PRELOAD=") + HEAP_AT_SNAP_LIB, "HEAP_AT_SNAP_FILE=" + heap_file};
    ProgramRun run;
    std::atomic<bool> ended{false};
    std::thread program([&] {
        run = run_in(sandbox, options);
        ended = true;
    });
    const Usage first = measure_at_snap(first_fifo, sandbox + "/pellorix", heap_file, ended);
    const Usage last = measure_at_snap(last_fifo, sandbox + "/pellorix", heap_file, ended);
    program.join();
    EXPECT_EQ(run.status, 0) << run.terminal_err;
    std::printf("%d games of %zu passes each\n", games, won.size());
    expect_within_margin(first, last);
}
#endif

}  // namespace
