// The command line's options: what each sets, and a table of wrong ones.
#include "platform/host/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// What one command line gave: the options as set, and the complaint, empty when nothing was wrong.
struct Parsed {
    ConsoleOptions options;
    std::string wrong;
};

// Runs parse_options on a command line built like main's. The arguments are taken by value because
// argv needs pointers to characters that may be written to.
Parsed parse(std::vector<std::string> args) {
    // The program's name goes in before any pointer is taken, since inserting moves the strings
    // and would leave earlier pointers stale.
    args.insert(args.begin(), "/games/pellorix");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // argv ends in a null pointer as main's does, and the count passed on leaves it out.
    argv.push_back(nullptr);
    Parsed p;
    p.wrong = parse_options(int(args.size()), argv.data(), p.options);
    return p;
}
}  // namespace

TEST(Options, NoneLeaveEverythingAtItsDefault) {
    Parsed p = parse({});
    EXPECT_EQ(p.wrong, "");
    EXPECT_FALSE(p.options.help);
    EXPECT_FALSE(p.options.version);
    EXPECT_FALSE(p.options.fullscreen);
    // 0 lies outside the 1 to 6 that --scale takes, so it can only mean that no scale was given.
    EXPECT_EQ(p.options.scale, 0);
}

TEST(Options, EachSetsWhatItSays) {
    struct Case {
        std::vector<std::string> args;
        bool help, version, fullscreen;
        int scale;
    };
    const Case cases[] = {
        {{"--help"}, true, false, false, 0},
        {{"-h"}, true, false, false, 0},
        {{"--version"}, false, true, false, 0},
        {{"--fullscreen"}, false, false, true, 0},
        {{"--scale", "1"}, false, false, false, 1},
        {{"--scale", "6"}, false, false, false, 6},
        {{"--scale=3"}, false, false, false, 3},
        {{"--scale", "2", "--scale", "4"}, false, false, false, 4},  // the last one counts
        {{"--fullscreen", "--scale", "5", "--version"}, false, true, true, 5},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        Parsed p = parse(c.args);
        // The line is shown on failure, as these checks carry on to the next case.
        EXPECT_EQ(p.wrong, "") << line;
        EXPECT_EQ(p.options.help, c.help) << line;
        EXPECT_EQ(p.options.version, c.version) << line;
        EXPECT_EQ(p.options.fullscreen, c.fullscreen) << line;
        EXPECT_EQ(p.options.scale, c.scale) << line;
    }
}

TEST(Options, WrongOnesSayWhatWasWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* wrong;
    };
    // A --scale at the end has no value at all, while --scale= has an empty one, hence two
    // different messages. --scale takes the next word whatever it looks like, so --fullscreen
    // after it is reported as a bad number. 99999999999 is too large for a 32-bit int and is still
    // quoted as it was typed.
    const Case cases[] = {
        {{"--fulscreen"}, "unknown option '--fulscreen'"},
        {{"-f"}, "unknown option '-f'"},
        {{"--"}, "unknown option '--'"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--fullscreen=1"}, "--fullscreen takes no value"},
        {{"level2"}, "unexpected argument 'level2'"},
        {{"-"}, "unexpected argument '-'"},
        {{""}, "unexpected argument ''"},
        {{"--scale"}, "--scale needs a number from 1 to 6"},
        {{"--scale", "0"}, "--scale takes a number from 1 to 6, not '0'"},
        {{"--scale", "7"}, "--scale takes a number from 1 to 6, not '7'"},
        {{"--scale", "-2"}, "--scale takes a number from 1 to 6, not '-2'"},
        {{"--scale", "2.5"}, "--scale takes a number from 1 to 6, not '2.5'"},
        {{"--scale", "two"}, "--scale takes a number from 1 to 6, not 'two'"},
        {{"--scale", "99999999999"}, "--scale takes a number from 1 to 6, not '99999999999'"},
        {{"--scale="}, "--scale takes a number from 1 to 6, not ''"},
        {{"--scale", "--fullscreen"}, "--scale takes a number from 1 to 6, not '--fullscreen'"},
        {{"--fullscreen", "--bogus", "--scale", "9"}, "unknown option '--bogus'"},  // the first wrong one
    };
    for (const auto& c : cases) {
        std::string line;
        // The brackets make an empty argument visible in the failure's text.
        for (const auto& a : c.args) line += "[" + a + "]";
        EXPECT_EQ(parse(c.args).wrong, c.wrong) << line;
    }
}
