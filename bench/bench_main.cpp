// ./bench.sh: what Pellorix's work costs on this machine, beside the least
// such work can cost, measured in the same run; one table on standard output.
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "bench/bench.h"
#include "bench/program_runs.h"
#include "platform/console/clock.h"

namespace {

// Nearest-rank quantile: it returns a value that was really measured and never interpolates. For
// four runs and q = 0.5 the index is 0.5 * 3 + 0.5 = 2, the upper of the two middle values. For
// 1000 passes and q = 0.99 it is 989, so ten passes may be slower. The vector comes by value
// because sorting would otherwise reorder the caller's runs.
double quantile(std::vector<double> v, double q) {
    // Without this, size() - 1 would wrap round to a huge unsigned number.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(q * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Takes one double, so counts are cast before they come here and cells with several figures are
// joined from several calls. The result is cut at 63 bytes, and signs such as × and µ take more
// than one byte each.
std::string format(const char* f, double a) {
    char s[64];
    std::snprintf(s, sizeof s, f, a);
    return s;
}

// One line of the Markdown table; an empty string leaves its cell blank. Nothing is escaped, so a
// | inside a text would split the cell.
void row(const std::string& what, const std::string& measured, const std::string& against, const std::string& target,
         const char* met) {
    std::printf("| %s | %s | %s | %s | %s |\n", what.c_str(), measured.c_str(), against.c_str(), target.c_str(), met);
}

const char* verdict(bool ok) { return ok ? "yes" : "**no**"; }

// The first processor's model stands for the whole machine. Where /proc/cpuinfo has no such line
// the model stays empty and the rest is still printed.
std::string machine() {
    std::string model;
    std::ifstream cpu("/proc/cpuinfo");
    for (std::string line; std::getline(cpu, line);)
        if (line.rfind("model name", 0) == 0) {
            // Skips the colon and the space after it.
            model = line.substr(line.find(':') + 2);
            break;
        }
    utsname u{};
    uname(&u);
    return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " cores, Linux " + u.release;
}

// In-process figures: CPU time of the benchmark's thread, median of repetitions.
// A figure left out of the run (a filter) leaves its row out.
void in_process_rows(const Timings& t) {
    // us() gives 0 for a figure that was not run, where at() alone would throw. The code below
    // therefore uses "greater than 0" as its test for a figure it can divide by.
    auto has = [&](const std::string& name) { return t.count(name) > 0; };
    auto us = [&](const std::string& name) { return has(name) ? t.at(name) / 1000.0 : 0.0; };
    const double floor_us = us("floor_memset_memcpy");
    // One pass at 60 Hz has 16,667 µs, so a pass of 500 µs is shown as 3.00 % of it.
    const double frame_us = 1e6 / 60;
    auto share = [&](double pass_us) { return format("%.2f %% of 1/60 s", 100 * pass_us / frame_us); };
    auto against_floor = [&](double pass_us) {
        return floor_us > 0 ? format("%.1f× the floor", pass_us / floor_us) : "";
    };
    if (has("floor_memset_memcpy"))
        row("floor: memset + memcpy of the 480 × 272 × 4 frame", format("%.1f µs", floor_us), "", "", "");
    if (has("sdl_fill_and_copy"))
        row("SDL_FillRect of the screen + SDL_UpperBlit of a whole-screen picture in its format, as the game calls them",
            format("%.1f µs", us("sdl_fill_and_copy")), against_floor(us("sdl_fill_and_copy")), "", "");

    // The names here must match those registered in pass_benchmarks.cpp, where a captured case
    // follows its function's name after a slash. A name that no longer matches drops its row
    // without a message.
    if (has("game_pass_busy/no_flip")) {
        const double game = us("game_pass_busy/no_flip");
        // Without the floor in the same run there is nothing to judge against, so the verdict is
        // left blank and does not count as a miss.
        row("game pass, busy scene, without its flip", format("%.1f µs", game), against_floor(game), "≤ 3× the floor",
            floor_us > 0 ? verdict(game <= 3 * floor_us) : "");
    }
    if (has("game_pass_busy/flip"))
        row("game pass, busy scene, with its flip, every frame new", format("%.1f µs", us("game_pass_busy/flip")),
            share(us("game_pass_busy/flip")), "", "");
    if (has("recording_check")) {
        const double check = us("recording_check");
        // The check runs once in 60 samples, so its cost is spread over 60 passes before it is
        // compared. A check of 600 µs is 10 µs a sample, which beside a pass of 500 µs is 2.0 %
        // and meets the target.
        const double pass = has("game_pass_busy/flip") ? us("game_pass_busy/flip") : 0;
        row("a recording's check, once every 60 samples: the busy frame's digest and rand()'s, and its line",
            format("%.1f µs", check),
            format("%.2f µs a sample", check / 60) +
                (pass > 0 ? format(", %.1f %% of a busy game pass with its flip", 100 * check / 60 / pass) : ""),
            "≤ 5 % of a pass", pass > 0 ? verdict(check / 60 <= 0.05 * pass) : "");
    }
    if (has("shown_frame")) {
        const double shown = us("shown_frame");
        // Microseconds per flip times 60 flips, over the million microseconds of a second, give
        // the share of a core. At 100 µs that is 0.60 %; the limit of 1 % is reached at about 167
        // µs.
        row("a recording's digest of every frame shown, at every flip of a busy frame", format("%.1f µs", shown),
            format("%.2f %% of a core at 60 flips a second", 100 * shown * 60 / 1e6), "≤ 1 % of a core",
            verdict(shown * 60 / 1e6 <= 0.01));
    }
    struct Menu {
        const char* what;
        const char* name;
    };
    for (const Menu& m : {Menu{"title-menu pass", "title"}, Menu{"world-selection pass", "world"}}) {
        // The three suffixes added below complete the names of the menu_pass cases, so a new menu
        // needs an entry in the list above and cases named in the same pattern.
        const std::string base = std::string("menu_pass/") + m.name;
        if (has(base + "_no_flip"))
            row(std::string(m.what) + ", without its flip", format("%.1f µs", us(base + "_no_flip")),
                against_floor(us(base + "_no_flip")), "", "");
        if (has(base + "_flip_unchanged"))
            row(std::string(m.what) + ", with its flip, the frame unchanged",
                format("%.1f µs", us(base + "_flip_unchanged")), share(us(base + "_flip_unchanged")), "", "");
        if (has(base + "_flip_changing"))
            row(std::string(m.what) + ", with its flip, every frame new",
                format("%.1f µs", us(base + "_flip_changing")), share(us(base + "_flip_changing")), "", "");
    }

    // Nanoseconds became microseconds in us() and become milliseconds here. A benchmark left out
    // stays 0, which the conditions below test before dividing.
    const double shot = us("screenshot_busy_frame") / 1000, png = us("libpng_same_rows/defaults") / 1000,
                 png_fast = us("libpng_same_rows/capture_settings") / 1000,
                 zlib = us("zlib_compress2_same_bytes") / 1000;
    if (has("screenshot_busy_frame") && png > 0)
        row("screenshot of a busy frame, into a file", format("%.2f ms", shot), format("%.2f× libpng", shot / png),
            "≤ 1.15× libpng", verdict(shot <= 1.15 * png));
    if (png > 0)
        row("libpng writing the same converted rows, same calls, its default compression", format("%.2f ms", png), "",
            "", "");
    if (png_fast > 0)
        row("libpng writing them with the screenshot's compression (level 1, one filter)", format("%.2f ms", png_fast),
            shot > 0 ? format("the screenshot %.2f× this", shot / png_fast) : "", "", "");
    if (zlib > 0) row("zlib compress2 of the same bytes, default level", format("%.2f ms", zlib), "", "", "");
}

// Turns the figures of the program's runs into rows. A run that failed leaves its list empty or
// its share negative, and its row is then skipped; the reason is in p.problems, which
// print_table() writes under the table.
void program_rows(const ProgramFigures& p, const ProgramSetup& setup) {
    // startup() has already taken the banner's time off these values. The median is shown, but the
    // target is judged on the slowest run.
    if (!p.startup_ms.empty()) {
        double worst = *std::max_element(p.startup_ms.begin(), p.startup_ms.end());
        std::string runs;
        for (double ms : p.startup_ms) runs += (runs.empty() ? "" : ", ") + format("%.0f", ms);
        row("start-up to the title menu's first frame, less the 1.5 s banner",
            format("%.0f ms", quantile(p.startup_ms, 0.5)) + " median, " + format("%.0f ms", worst) + " worst",
            "runs: " + runs + " ms", "≤ 100 ms, every run", verdict(worst <= 100));
    }
    // Shares are fractions of a core while the target is in percent, hence the factor of 100. A
    // negative share.all means no measurement, a negative user_main only blanks the thread's cell,
    // and a target of 0 means the row is shown without being judged.
    auto cpu = [&](const char* what, double seconds, ProgramFigures::Cpu share, double target) {
        if (share.all < 0) return;
        row(format("CPU, %.0f s ", seconds) + what, format("%.2f %% of a core", 100 * share.all),
            share.user_main >= 0
                ? format("the screens' thread %.2f %%, the rest SDL's own threads", 100 * share.user_main)
                : "",
            target > 0 ? format("≤ %.0f %%", target) : "", target > 0 ? verdict(100 * share.all <= target) : "");
    };
    cpu("idle on the title menu, dummy video", setup.idle_seconds, p.cpu_idle_dummy, 1);
    cpu("of a game with fire, dummy video", setup.game_seconds, p.cpu_game_dummy, 2);
    // Both runs are needed because the cell beside shows their difference in percentage points:
    // 2.10 % recorded and 1.80 % unrecorded give +0.30.
    if (p.cpu_game_recorded.all >= 0 && p.cpu_game_dummy.all >= 0)
        row(format("CPU, %.0f s ", setup.game_seconds) +
                "of the same game recorded (PELLORIX_RECORD, its checks among them), dummy video",
            format("%.2f %% of a core", 100 * p.cpu_game_recorded.all),
            format("%+.2f points beside the game unrecorded", 100 * (p.cpu_game_recorded.all - p.cpu_game_dummy.all)),
            "", "");
    if (!p.verify_seconds.empty()) {
        // These are durations, so the largest is the slowest run, and that one decides the
        // verdict. For 60 s of play, a median of 2 s reads 30× and a slowest run of 5 s reads 12×,
        // which still meets the target.
        const double s = quantile(p.verify_seconds, 0.5);
        const double worst = *std::max_element(p.verify_seconds.begin(), p.verify_seconds.end());
        row(format("pellorix --verify of that recording, %.1f s of play", p.recorded_play_seconds),
            format("%.0f× faster than play", p.recorded_play_seconds / s) + format(" (%.2f s, median", s) +
                format(" of %.0f runs)", double(p.verify_seconds.size())),
            format("slowest run %.0f×", p.recorded_play_seconds / worst) + ", the banner and start-up included",
            "≥ 10× faster than play, every run", verdict(p.recorded_play_seconds / worst >= 10));
    }
    // The ratio is total play over total verifying time, so long recordings weigh more than short
    // ones. Only recordings that verified are counted in these sums; the others are named in
    // p.problems.
    if (p.corpus_recordings > 0)
        row("pellorix --verify of each of the " + std::to_string(p.corpus_recordings) + " recordings of tests/recordings/",
            format("%.0f× real time", p.corpus_play_seconds / p.corpus_verify_seconds),
            format("the same recordings played: %.1f min; verified in ", p.corpus_play_seconds / 60) +
                format("%.1f s", p.corpus_verify_seconds),
            "≥ 100× real time", verdict(p.corpus_play_seconds / p.corpus_verify_seconds >= 100));
    const std::string rounds = format(", median of %.0f rounds", double(p.window_rounds));
    const std::string renderer = "renderer " + p.renderer_game + " (the bare program's: " + p.renderer_floor + ")";
    // The joined string is a temporary that lives until the call returns, which is long enough
    // because cpu() copies the text into its row.
    cpu(("idle on the title menu, window at 2× under Xvfb" + rounds).c_str(), setup.idle_seconds, p.cpu_idle_window,
        10);
    // The ratio is the median of the rounds' own ratios, not the quotient of the two medians in
    // the table. With the game at 6, 5 and 9 % beside floors of 6, 4 and 5 %, the ratios 1.00,
    // 1.25 and 1.80 give 1.25, while the medians would give 6 / 5 = 1.20. With no usable pair of
    // runs the ratio is negative and only the renderer is shown.
    auto floor_row = [&](const std::string& what, double seconds, ProgramFigures::Cpu share, double ratio,
                         const char* of) {
        if (share.all < 0) return;
        row(format("floor: a bare SDL program, %.0f s ", seconds) + what + rounds,
            format("%.2f %% of a core", 100 * share.all),
            ratio > 0 ? std::string(of) + format(" %.2f× this", ratio) + "; " + renderer : renderer,
            ratio > 0 ? "≤ 1.15×" : "", ratio > 0 ? verdict(ratio <= 1.15) : "");
    };
    floor_row("polling events at 60 Hz in the same window, presenting nothing", setup.idle_seconds, p.floor_idle_window,
              p.idle_to_floor, "the idle title menu");
    // The target of 0 leaves this row unjudged; the game in a window is held to its ratio in the
    // floor row that follows.
    cpu(("of a game with fire, window at 2× under Xvfb" + rounds).c_str(), setup.game_seconds, p.cpu_game_window, 0);
    floor_row("presenting a new 480 × 272 frame at 60 Hz in the same window, 2×, nearest", setup.game_seconds,
              p.floor_frames_window, p.game_to_floor, "the game");
    // Intervals in which a screenshot was taken are not in pass_ms: pacing_and_memory() puts them
    // in screenshot_ms, so they have their own row and do not count against the pacing.
    if (!p.pass_ms.empty()) {
        double p99 = quantile(p.pass_ms, 0.99);
        double worst = *std::max_element(p.pass_ms.begin(), p.pass_ms.end());
        // A count above zero here can still meet the target, since p99 leaves room for about one
        // late pass in a hundred as long as none exceeds 25 ms.
        size_t late = size_t(std::count_if(p.pass_ms.begin(), p.pass_ms.end(), [](double ms) { return ms > 17.5; }));
        row(format("frame pacing, %.0f s of a game: flip to flip", p.game_seconds),
            format("median %.2f ms", quantile(p.pass_ms, 0.5)) + format(", p99 %.2f ms", p99) +
                format(", max %.2f ms", worst),
            format("%.0f passes, ", double(p.pass_ms.size())) + format("%.0f over 17.5 ms", double(late)),
            "p99 ≤ 17.5 ms, max ≤ 25 ms", verdict(p99 <= 17.5 && worst <= 25));
    }
    if (!p.screenshot_ms.empty()) {
        std::string list;
        for (double ms : p.screenshot_ms) list += (list.empty() ? "" : ", ") + format("%.1f", ms);
        row("passes that took a screenshot, flip to flip", list + " ms",
            format("%.0f passes", double(p.screenshot_ms.size())), "", "");
    }
    // The peak covers the process's whole life, start-up included, while the two resident sizes
    // are samples taken during the game. Flat means growth of at most 1 MB between them: 24.3 MB
    // then 25.2 MB passes, 24.3 MB then 25.4 MB does not.
    if (p.peak_rss_mb > 0)
        row("peak resident memory over the game, dummy video", format("%.1f MB", p.peak_rss_mb),
            format("resident %.1f MB", p.rss_early_mb) + " 10 s into the game, " + format("%.1f MB", p.rss_late_mb) +
                " at its end",
            "≤ 30 MB, flat", verdict(p.peak_rss_mb <= 30 && p.rss_late_mb <= p.rss_early_mb + 1));
}

void print_table(const Timings& t, const ProgramFigures& p, const ProgramSetup& setup) {
    std::printf("Pellorix on %s\n\n", machine().c_str());
    std::printf("| what | measured | beside, in the same run | target | met |\n|---|---|---|---|---|\n");
    in_process_rows(t);
    program_rows(p, setup);
    // The blank line ends the Markdown table, so the text is not taken for another row.
    if (!p.problems.empty()) std::printf("\nNot measured: %s\n", p.problems.c_str());
}

}  // namespace

// Returns 2 when the program to run can't be found and 1 when the work folder can't be entered. A
// missed target shows only in the table and does not change the exit status.
int main(int argc, char** argv) {
    // --in-process-only leaves the program's runs out, --program-only the
    // in-process benchmarks; --short makes the runs a quarter as long, to try
    // the benchmark out; --program FILE runs another build of the program
    // (an earlier one, to compare). The rest is Google Benchmark's.
    bool programs = true, in_process = true, short_runs = false;
    // Must be set before the in-process benchmarks, whose menu passes are timed from the marks
    // this wait leaves. It affects this process only; the programs started later keep their own
    // pace.
    set_tick_wait(unpaced_tick);
    std::string program = PELLORIX_BIN;
    // The program's name stays first because run_in_process_benchmarks() takes it from there and
    // appends the other arguments after its defaults.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--in-process-only") == 0) {
            programs = false;
        } else if (std::strcmp(argv[i], "--program-only") == 0) {
            in_process = false;
        } else if (std::strcmp(argv[i], "--short") == 0) {
            short_runs = true;
        } else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
            // Resolved now, while the caller's directory is still the current one; after the chdir
            // below a relative path would point elsewhere.
            char* full = realpath(argv[++i], nullptr);
            if (!full) {
                std::fprintf(stderr, "pellorix_bench: no program %s\n", argv[i]);
                return 2;
            }
            program = full;
            std::free(full);
        } else {
            rest.push_back(argv[i]);
        }
    }

    // The work runs where data/ lies, and leaves its files in the build folder.
    const std::string work = std::string(PELLORIX_BUILD_DIR) + "/bench_work";
    // The results of mkdir and symlink are ignored because both fail harmlessly when an earlier
    // run has left the folder and the link. The chdir is what decides whether the work can go on.
    mkdir(work.c_str(), 0755);
    symlink(PELLORIX_DATA_DIR, (work + "/data").c_str());
    if (chdir(work.c_str()) != 0) return 1;
    // These are for the benchmarks in this process, so they must come before SDL is opened. The
    // program's runs don't inherit them: environment() strips such variables and each run is given
    // its own.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("PELLORIX_CONTROLLER");

    Timings timings;
    // The in-process part finishes before the first program starts, so the two don't compete for
    // the processor.
    if (in_process) timings = run_in_process_benchmarks(int(rest.size()), rest.data());
    ProgramFigures figures;
    ProgramSetup setup;
    if (programs) {
        setup.program = program;
        setup.shim = FLIP_TIMES_LIB;
        setup.floor = WINDOW_FLOOR;
        setup.data = PELLORIX_DATA_DIR;
        setup.work_dir = work + "/runs";
        setup.corpus = PELLORIX_CORPUS_DIR;
        if (short_runs) {
            setup.idle_seconds = setup.game_seconds = 5;
            // Must stay above 10 s: the early memory reading is taken 10 s into the game, and
            // without it the row's flatness test has nothing to compare with.
            setup.pacing_seconds = 15;
            setup.startup_runs = 2;
            setup.verify_runs = 2;
        }
        figures = run_program_figures(setup);
    }
    std::fflush(stderr);
    print_table(timings, figures, setup);
    return 0;
}
