/*
 * Turns the command line into a ConsoleOptions by way of one table. parse_options splits an
 * argument into name and value, finds its row with option_named, checks the value against the
 * row's Takes and calls the row's take function, which sets fields or returns the rest of an error
 * sentence. Reading stops at the first error, and what earlier arguments set stays set.
 */
#include "platform/host/options.h"

namespace {
// Built from the bounds, so it reads "a number from 1 to 6" in the messages for a missing and for
// a wrong value alike.
const std::string scale_range = "a number from " + std::to_string(min_scale) + " to " + std::to_string(max_scale);

// A whole number in [min_scale, max_scale], in digits only.
bool read_scale(const std::string& text, int& scale) {
    // At most three digits keeps std::stoi from throwing on a number too big for an int. "006"
    // passes as 6, "0006" is refused for its length, and a sign or a blank fails the digit check.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    int value = std::stoi(text);
    if (value < min_scale || value > max_scale) return false;
    scale = value;
    return true;
}

// The name must not be empty: it would equal the "" alias of the first row. parse_options only
// passes names of two characters or more.
const Option* option_named(const std::string& name) {
    for (int i = 0; i < option_count; ++i)
        if (name == options_known[i].name || name == options_known[i].alias) return &options_known[i];
    return nullptr;
}
}  // namespace

// clang-format off
const Option options_known[] = {
    {"--fullscreen", "", Takes::nothing, Usage::own,
     "start fullscreen",
     [](ConsoleOptions& o, const std::string&) {
         // Each of the two options clears the other's flag, so both are never set together:
         // "--window --fullscreen" leaves only fullscreen.
         o.fullscreen = true;
         o.window = false;
         return std::string();
     }},
    {"--window", "", Takes::nothing, Usage::or_the_last,
     "start in a window, also in Steam's Game Mode, which starts\n"
     "fullscreen (SteamDeck=1 or XDG_CURRENT_DESKTOP=gamescope), and\n"
     "with no X and no Wayland (KMS/DRM), which does too",
     [](ConsoleOptions& o, const std::string&) {
         o.window = true;
         o.fullscreen = false;
         return std::string();
     }},
    {"--scale", "", Takes::number, Usage::own,
     "a window N times the console's 480 x 272, N from 1 to 6\n"
     "(default 2; SDL12COMPAT_WINDOW_SCALING, when set, wins)",
     [](ConsoleOptions& o, const std::string& value) {
         // A refused value leaves o.scale as it was. parse_options puts the name in front:
         // "--scale takes a number from 1 to 6, not '9'".
         return read_scale(value, o.scale) ? std::string() : "takes " + scale_range + ", not '" + value + "'";
     }},
    {"--record", "", Takes::file, Usage::own,
     "write every sample played into FILE, as it goes",
     [](ConsoleOptions& o, const std::string& value) {
         o.record = value;
         return std::string();
     }},
    // With --record too, the replay is recorded again: brackets of its own.
    {"--replay", "", Takes::file, Usage::own,
     "watch a recording play; any key or the close button ends it\n"
     "(with --record, recorded again as it plays)",
     [](ConsoleOptions& o, const std::string& value) {
         o.replay = value;
         return std::string();
     }},
    {"--verify", "", Takes::file, Usage::or_the_last,
     "play a recording headless, as fast as it goes, compare what\n"
     "it shows with the checks it holds and say so in one line;\n"
     "status 0 when all match, 1 when one does not, 2 when FILE\n"
     "is no whole recording (with --record NEW, record it anew)",
     [](ConsoleOptions& o, const std::string& value) {
         o.verify = value;
         return std::string();
     }},
    {"--help", "-h", Takes::nothing, Usage::ends,
     "show this and end",
     [](ConsoleOptions& o, const std::string&) {
         o.help = true;
         return std::string();
     }},
    {"--version", "", Takes::nothing, Usage::ends,
     "show the version and end",
     [](ConsoleOptions& o, const std::string&) {
         o.version = true;
         return std::string();
     }},
};
// clang-format on
const int option_count = int(sizeof options_known / sizeof options_known[0]);

const char* value_name(Takes takes) {
    switch (takes) {
        case Takes::number: return "N";
        case Takes::file: return "FILE";
        case Takes::nothing: break;
    }
    return "";
}

std::string parse_options(int argc, char** argv, ConsoleOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An empty argument and a lone "-" are refused here too.
        if (arg.size() < 2 || arg[0] != '-') return "unexpected argument '" + arg + "'";
        std::string name = arg, value;
        bool has_value = false;
        // Only a name with two dashes is split, at its first "=": "--record=a=b" gives the value
        // "a=b", while "-h=1" stays whole and is unknown.
        if (size_t equals = arg.find('='); equals != std::string::npos && arg.rfind("--", 0) == 0) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            has_value = true;
        }
        const Option* option = option_named(name);
        if (!option) return "unknown option '" + name + "'";
        if (option->takes == Takes::nothing) {
            if (has_value) return name + " takes no value";
            option->take(options, "");
            continue;
        }
        if (!has_value) {
            if (i + 1 >= argc) return name + " needs " + (option->takes == Takes::file ? "a file" : scale_range);
            // The next argument is taken whatever it looks like, and the loop skips it: "--record
            // --help" records into a file named --help.
            value = argv[++i];
        }
        // Catches "--record=" as well as an empty next argument. An empty file name has to be
        // refused, since an empty string in ConsoleOptions means the option was not given.
        if (option->takes == Takes::file && value.empty()) return name + " needs a file";
        if (std::string wrong = option->take(options, value); !wrong.empty()) return name + " " + wrong;
    }
    // Checked after the loop, so the order of the two does not matter.
    if (!options.verify.empty() && !options.replay.empty()) return "--verify and --replay each play a recording: give one";
    return "";
}
