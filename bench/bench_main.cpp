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
#include <iterator>
#include <string>
#include <thread>

#include "bench/bench.h"
#include "bench/program_runs.h"

namespace {

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(q * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

std::string format(const char* f, double a) {
    char s[64];
    std::snprintf(s, sizeof s, f, a);
    return s;
}

void row(const std::string& what, const std::string& measured, const std::string& against, const std::string& target,
         const char* met) {
    std::printf("| %s | %s | %s | %s | %s |\n", what.c_str(), measured.c_str(), against.c_str(), target.c_str(), met);
}

const char* verdict(bool ok) { return ok ? "yes" : "**no**"; }

std::string machine() {
    std::string model;
    std::ifstream cpu("/proc/cpuinfo");
    for (std::string line; std::getline(cpu, line);)
        if (line.rfind("model name", 0) == 0) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    utsname u{};
    uname(&u);
    return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " cores, Linux " + u.release;
}

void print_table(const Timings& t, const ProgramFigures& p, const ProgramSetup& setup) {
    auto us = [&](const std::string& name) {
        auto it = t.find(name);
        return it == t.end() ? 0.0 : it->second / 1000.0;
    };
    const double floor_us = us("floor_memset_memcpy");
    const double frame_us = 1e6 / 60;
    std::printf("Pellorix on %s\n\n", machine().c_str());
    std::printf("| what | measured | beside, in the same run | target | met |\n|---|---|---|---|---|\n");
    if (!t.empty()) row("floor: memset + memcpy of the 480 × 272 × 4 frame", format("%.1f µs", floor_us), "", "", "");
    struct Pass {
        const char* what;
        const char* no_flip;
        const char* flip;
        const char* flip_changing;
        double target;  // times the floor; 0 for none
    };
    const Pass passes[] = {
        {"game pass, busy scene", "game_pass_busy/no_flip", "game_pass_busy/flip", nullptr, 3},
        {"title-menu pass", "menu_pass/title_no_flip", "menu_pass/title_flip_unchanged", "menu_pass/title_flip_changing",
         0},
        {"world-selection pass", "menu_pass/world_no_flip", "menu_pass/world_flip_unchanged",
         "menu_pass/world_flip_changing", 0},
    };
    for (const Pass& pass : t.empty() ? std::vector<Pass>{} : std::vector<Pass>(std::begin(passes), std::end(passes))) {
        double no_flip = us(pass.no_flip), flip = us(pass.flip);
        row(std::string(pass.what) + ", without its flip", format("%.1f µs", no_flip),
            format("%.1f× the floor", no_flip / floor_us), pass.target ? format("≤ %.0f× the floor", pass.target) : "",
            pass.target ? verdict(no_flip <= pass.target * floor_us) : "");
        if (pass.flip_changing) {
            double changing = us(pass.flip_changing);
            row(std::string(pass.what) + ", with its flip, the frame unchanged", format("%.1f µs", flip),
                format("%.2f %% of 1/60 s", 100 * flip / frame_us), "", "");
            row(std::string(pass.what) + ", with its flip, every frame new", format("%.1f µs", changing),
                format("%.2f %% of 1/60 s", 100 * changing / frame_us), "", "");
        } else {
            row(std::string(pass.what) + ", with its flip, every frame new", format("%.1f µs", flip),
                format("%.2f %% of 1/60 s", 100 * flip / frame_us), "", "");
        }
    }
    const double shot = us("screenshot_busy_frame") / 1000, png = us("libpng_same_rows") / 1000,
                 zlib = us("zlib_compress2_same_bytes") / 1000;
    if (!t.empty()) {
        row("screenshot of a busy frame, into a file", format("%.2f ms", shot), format("%.2f× libpng", shot / png),
            "≤ 1.15× libpng", verdict(shot <= 1.15 * png));
        row("libpng writing the same converted rows, same calls", format("%.2f ms", png), "", "", "");
        row("zlib compress2 of the same bytes, default level", format("%.2f ms", zlib), "", "", "");
    }

    if (!p.startup_ms.empty()) {
        double worst = *std::max_element(p.startup_ms.begin(), p.startup_ms.end());
        std::string runs;
        for (double ms : p.startup_ms) runs += (runs.empty() ? "" : ", ") + format("%.0f", ms);
        row("start-up to the title menu's first frame, less the 1.5 s banner",
            format("%.0f ms", quantile(p.startup_ms, 0.5)) + " median, " + format("%.0f ms", worst) + " worst",
            "runs: " + runs + " ms", "≤ 100 ms, every run", verdict(worst <= 100));
    }
    auto cpu = [&](const char* what, double seconds, double share, double target) {
        if (share < 0) return;
        row(format("CPU, %.0f s ", seconds) + what, format("%.2f %% of a core", 100 * share), "", target > 0 ? format("≤ %.0f %%", target) : "",
            target > 0 ? verdict(100 * share <= target) : "");
    };
    cpu("idle on the title menu, dummy video", setup.idle_seconds, p.cpu_idle_dummy, 1);
    cpu("of a game with fire, dummy video", setup.game_seconds, p.cpu_game_dummy, 2);
    cpu("idle on the title menu, window at 2× under Xvfb", setup.idle_seconds, p.cpu_idle_window, 10);
    cpu("of a game with fire, window at 2× under Xvfb", setup.game_seconds, p.cpu_game_window, 0);
    if (!p.pass_ms.empty()) {
        double p99 = quantile(p.pass_ms, 0.99);
        double worst = *std::max_element(p.pass_ms.begin(), p.pass_ms.end());
        row(format("frame pacing, %.0f s of a game: flip to flip", p.game_seconds),
            format("median %.2f ms", quantile(p.pass_ms, 0.5)) + format(", p99 %.2f ms", p99) +
                format(", max %.2f ms", worst),
            format("%.0f passes", double(p.pass_ms.size())), "p99 ≤ 17.5 ms, max ≤ 25 ms",
            verdict(p99 <= 17.5 && worst <= 25));
    }
    if (!p.screenshot_ms.empty()) {
        std::string list;
        for (double ms : p.screenshot_ms) list += (list.empty() ? "" : ", ") + format("%.1f", ms);
        row("  passes that took a screenshot, flip to flip", list + " ms",
            format("%.0f passes", double(p.screenshot_ms.size())), "", "");
    }
    if (p.peak_rss_mb > 0)
        row("peak resident memory, dummy video", format("%.1f MB", p.peak_rss_mb),
            format("%.1f MB", p.rss_early_mb) + " 10 s into the game, " + format("%.1f MB", p.rss_late_mb) +
                " at its end",
            "≤ 30 MB, flat", verdict(p.peak_rss_mb <= 30 && p.rss_late_mb <= p.rss_early_mb + 1));
    if (!p.problems.empty()) std::printf("\nNot measured: %s\n", p.problems.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // The work runs where data/ lies, and leaves its files in the build folder.
    const std::string work = std::string(PELLORIX_BUILD_DIR) + "/bench_work";
    mkdir(work.c_str(), 0755);
    symlink(PELLORIX_DATA_DIR, (work + "/data").c_str());
    if (chdir(work.c_str()) != 0) return 1;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("PELLORIX_CONTROLLER");

    // --in-process-only leaves the program's runs out; --short makes them a
    // quarter as long, to try the benchmark out. The rest is Google Benchmark's.
    bool programs = true, short_runs = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--in-process-only") == 0)
            programs = false;
        else if (std::strcmp(argv[i], "--short") == 0)
            short_runs = true;
        else
            rest.push_back(argv[i]);
    }
    Timings timings;
    if (!(programs && rest.size() > 1 && std::strcmp(rest[1], "--benchmark_filter=none") == 0))
        timings = run_in_process_benchmarks(int(rest.size()), rest.data());
    ProgramFigures figures;
    ProgramSetup setup;
    if (programs) {
        setup.program = PELLORIX_BIN;
        setup.shim = FLIP_TIMES_LIB;
        setup.data = PELLORIX_DATA_DIR;
        setup.work_dir = work + "/runs";
        if (short_runs) {
            setup.idle_seconds = setup.game_seconds = 5;
            setup.pacing_seconds = 15;
            setup.startup_runs = 2;
        }
        figures = run_program_figures(setup);
    }
    std::fflush(stderr);
    print_table(timings, figures, setup);
    return 0;
}
