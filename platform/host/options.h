// The command line's options, for players. The arguments still reach the
// program's start-up as they are.
#pragma once
#include <string>

constexpr int min_scale = 1, max_scale = 6, default_scale = 2;

struct ConsoleOptions {
    bool help = false;
    bool version = false;
    bool fullscreen = false;  // --fullscreen and --window: the last one given counts
    bool window = false;
    int scale = 0;       // 0 when not given
    std::string record;  // --record FILE: as PELLORIX_RECORD
    std::string replay;  // --replay FILE: watch a recording in the window
    std::string verify;  // --verify FILE: play a recording headless and compare its checks
};

// Reads argv[1] on. Returns "" or what was wrong, in a few words.
std::string parse_options(int argc, char** argv, ConsoleOptions& options);
