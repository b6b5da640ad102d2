// The command line's options, for players, written once: the parser, --help,
// and the test that holds the manual page, docs/playing.md and
// docs/differences.md to them all read the table below. The arguments still
// reach the program's start-up as they are.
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

// What an option takes: nothing, a whole number, or a file.
enum class Takes { nothing, number, file };

// Where the usage line shows an option: in brackets of its own, in the
// brackets of the option before it after a |, or on the second line with the
// options that end the program at once.
enum class Usage { own, or_the_last, ends };

struct Option {
    const char* name;   // --scale
    const char* alias;  // another name for it, as -h; "" when none
    Takes takes;
    Usage usage;
    // What --help says it does: lines of up to 62 characters, '\n' between.
    const char* use;
    // Sets what it asks for; value is "" for an option that takes nothing.
    // Returns "" or what is wrong with the value, as "takes ..., not 'x'".
    std::string (*take)(ConsoleOptions& options, const std::string& value);
    // Every field must be given: an option without its use does not build.
    consteval Option(const char* name, const char* alias, Takes takes, Usage usage, const char* use,
                     std::string (*take)(ConsoleOptions&, const std::string&))
        : name(name), alias(alias), takes(takes), usage(usage), use(use), take(take) {}
};

// Every option, in --help's order.
extern const Option options_known[];
extern const int option_count;

// What --help and the manual call an option's value: N, FILE, or "".
const char* value_name(Takes takes);

// Reads argv[1] on. Returns "" or what was wrong, in a few words.
std::string parse_options(int argc, char** argv, ConsoleOptions& options);
