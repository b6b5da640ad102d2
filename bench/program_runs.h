// Whole-program figures: build/pellorix run with controller scripts.
#pragma once
#include <string>
#include <vector>

struct ProgramFigures {
    std::vector<double> startup_ms;  // to the title menu's first frame, less the banner, one per run
    struct Cpu {
        double all = -1;        // share of one core, every thread; -1 when not measured
        double user_main = -1;  // the screens' own thread
    };
    Cpu cpu_idle_dummy, cpu_game_dummy, cpu_idle_window, cpu_game_window;
    // A bare SDL program in the same window: new frames at 60 Hz, and events
    // polled at 60 Hz with nothing presented. Each window figure is the median
    // of rounds run one after the other; a ratio is the median of the rounds'.
    Cpu floor_frames_window, floor_idle_window;
    double game_to_floor = -1, idle_to_floor = -1;
    int window_rounds = 0;
    std::string renderer_game, renderer_floor;                  // SDL 2's name of the window's renderer
    std::vector<double> pass_ms;                                // intervals between the flips of two game passes
    std::vector<double> screenshot_ms;                          // the same, for the passes that took a screenshot
    double rss_early_mb = 0, rss_late_mb = 0, peak_rss_mb = 0;  // 10 s into the game, at its end, peak
    double game_seconds = 0;
    // A game recorded (its checks among it), then verified: its share of a
    // core, and the wall time of each --verify of it; the corpus's recordings
    // verified one after the other.
    Cpu cpu_game_recorded;
    double recorded_play_seconds = 0;
    std::vector<double> verify_seconds;
    int corpus_recordings = 0;
    double corpus_play_seconds = 0, corpus_verify_seconds = 0;
    std::string problems;  // what could not be measured, and why
};

struct ProgramSetup {
    std::string program;   // build/pellorix
    std::string shim;      // the preloaded library that notes flips
    std::string data;      // the data folder
    std::string floor;     // bench/window_floor
    std::string work_dir;  // where the runs get their sandboxes
    std::string corpus;    // tests/recordings
    double idle_seconds = 20, game_seconds = 20, pacing_seconds = 60;
    int startup_runs = 5;
    int window_rounds = 3;
    int verify_runs = 5;
};

ProgramFigures run_program_figures(const ProgramSetup& setup);
