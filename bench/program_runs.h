// Whole-program figures: build/pellorix run with controller scripts.
#pragma once
#include <string>
#include <vector>

struct ProgramFigures {
    std::vector<double> startup_ms;   // to the title menu's first frame, less the banner, one per run
    struct Cpu {
        double all = -1;        // share of one core, every thread; -1 when not measured
        double user_main = -1;  // the screens' own thread
    };
    Cpu cpu_idle_dummy, cpu_game_dummy, cpu_idle_window, cpu_game_window;
    std::vector<double> pass_ms;        // intervals between the flips of two game passes
    std::vector<double> screenshot_ms;  // the same, for the passes that took a screenshot
    double rss_early_mb = 0, rss_late_mb = 0, peak_rss_mb = 0;  // 10 s into the game, at its end, peak
    double game_seconds = 0;
    std::string problems;  // what could not be measured, and why
};

struct ProgramSetup {
    std::string program;   // build/pellorix
    std::string shim;      // the preloaded library that notes flips
    std::string data;      // the data folder
    std::string work_dir;  // where the runs get their sandboxes
    double idle_seconds = 20, game_seconds = 20, pacing_seconds = 60;
    int startup_runs = 5;
};

ProgramFigures run_program_figures(const ProgramSetup& setup);
