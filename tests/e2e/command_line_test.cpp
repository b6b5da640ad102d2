// The options a player gives on the command line and the keys.conf read with
// them: answered, or refused in one line, before any window opens.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

using namespace test_support;

namespace {
// Writes text as the pellorix/keys.conf of a configuration folder inside the sandbox and returns
// that folder, not the file: it is the value a test gives to XDG_CONFIG_HOME.
std::string keys_conf_in(const std::string& sandbox, const std::string& text) {
    std::string config = sandbox + "/config";
    mkdir(config.c_str(), 0755);
    mkdir((config + "/pellorix").c_str(), 0755);
    write_file(config + "/pellorix/keys.conf", text);
    return config;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Nothing of the program's own started: no console call, no log file.
void expect_nothing_started(const ProgramRun& run) {
    // These expectations don't stop the test, so one run reports each file that should not be
    // there. stdout.txt and stderr.txt are created by psp_main's redirect, after the banner, so
    // their absence alone would not show that start-up was never entered.
    EXPECT_FALSE(run.exists("trace.txt"));
    EXPECT_FALSE(run.exists("stdout.txt"));
    EXPECT_FALSE(run.exists("stderr.txt"));
}
}  // namespace

TEST(CommandLine, VersionIsOneLine) {
    ProgramRun run = run_pellorix({.args = {"--version"}});
    EXPECT_EQ(run.status, 0);
    // The whole output is compared, so an extra line or a missing newline fails as well.
    EXPECT_EQ(run.terminal_out, "Pellorix " PELLORIX_VERSION "\n");
    EXPECT_EQ(run.terminal_err, "");
    expect_nothing_started(run);
}

TEST(CommandLine, HelpTellsTheOptionsTheKeysInForceAndWhereTheFilesGo) {
    std::string sandbox = make_sandbox();
    ProgramRun run = run_in(sandbox, {.args = {"--help"}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.terminal_err, "");
    const std::string& help = run.terminal_out;
    // The spaces inside these parts belong to the match. They hold the table's columns in place,
    // and the one after a key closes its name: "  CROSS       z " fails if another character
    // follows the z.
    for (const char* part : {"Pellorix " PELLORIX_VERSION ": ", "--fullscreen", "--scale N", "--help", "--version",
                             "  CROSS       z ", "  SELECT      return v ", "  STICK_LEFT  j ", "F11 or Alt+Enter",
                             "PELLORIX_CONTROLLER=FILE", "PELLORIX_TRACE=FILE", "keys.conf"})
        EXPECT_TRUE(contains(help, part)) << "no '" << part << "' in\n" << help;
    // The paths are built from this run's own sandbox, so help has to print the folders really in
    // use and not fixed text.
    EXPECT_TRUE(contains(help, "  reads   " + sandbox + "/data/")) << help;
    EXPECT_TRUE(contains(help, "beside the program, in\n          " + sandbox + "/\n")) << help;
    expect_nothing_started(run);
}

// -h is listed beside --help and answers the same; --record and --replay may
// be given together (a replay recorded again), and the usage line says so.
TEST(CommandLine, HelpListsDashHAndTheUsageLineLetsRecordAndReplayGoTogether) {
    // Both runs share one sandbox because help prints its path: with a sandbox each, the two texts
    // would differ even when the options answer alike.
    std::string sandbox = make_sandbox();
    ProgramRun help = run_in(sandbox, {.args = {"--help"}});
    ProgramRun h = run_in(sandbox, {.args = {"-h"}});
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.terminal_out, help.terminal_out);
    EXPECT_TRUE(contains(help.terminal_out, "\n  --help, -h    show this and end\n")) << help.terminal_out;
    // Cuts the text just before the Options heading, so that the option list further down can't
    // satisfy or upset the two checks on the usage line. Without that heading, find gives npos and
    // the whole text is kept.
    const std::string usage = help.terminal_out.substr(0, help.terminal_out.find("\nOptions:"));
    EXPECT_TRUE(contains(usage, "\nUsage: pellorix [--fullscreen | --window] [--scale N] [--record FILE] [--replay FILE"))
        << usage;
    // A bar after --record FILE would present the two options as alternatives.
    EXPECT_FALSE(contains(usage, "--record FILE |")) << usage;
}

TEST(CommandLine, HelpShowsTheKeysOfKeysConfAndTheGameFolderOfAnInstalledCopy) {
    std::string sandbox = make_sandbox();
    // An empty file named installed beside the program is enough to have help name the game folder
    // under XDG_DATA_HOME instead of the program's own folder.
    write_file(sandbox + "/installed", "");
    std::string config = keys_conf_in(sandbox, "CROSS = p left_shift\nbogus\n");
    ProgramRun run = run_in(
        sandbox, {.env = {"XDG_CONFIG_HOME=" + config, "XDG_DATA_HOME=" + sandbox + "/share"}, .args = {"--help"}});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(contains(run.terminal_out, "  CROSS       p left_shift ")) << run.terminal_out;
    EXPECT_TRUE(contains(run.terminal_out, "Keys of your own: " + config + "/pellorix/keys.conf")) << run.terminal_out;
    EXPECT_TRUE(contains(run.terminal_out, "in its game folder,\n          " + sandbox + "/share/pellorix\n"))
        << run.terminal_out;
    EXPECT_TRUE(contains(run.terminal_err, config + "/pellorix/keys.conf:2: expected BUTTON = KEY [KEY...]"))
        << run.terminal_err;
    EXPECT_FALSE(file_exists(sandbox + "/share")) << "help makes no game folder";
}

TEST(CommandLine, AWrongOptionEndsAtOnceWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* wrong;
    };
    // 7 and 0 lie just outside the range 1 to 6, one on each side, and between them they cover
    // both spellings, the value as its own argument and after an equals sign.
    const Case cases[] = {
        {{"--fulscreen"}, "unknown option '--fulscreen'"},
        {{"--scale"}, "--scale needs a number from 1 to 6"},
        {{"--scale", "7"}, "--scale takes a number from 1 to 6, not '7'"},
        {{"--scale=0"}, "--scale takes a number from 1 to 6, not '0'"},
        {{"--version=2"}, "--version takes no value"},
        {{"world2"}, "unexpected argument 'world2'"},
        // Even beside a good one, and with --help.
        {{"--help", "-x"}, "unknown option '-x'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wrong);
        ProgramRun run = run_pellorix({.script = "1 -\n", .args = c.args});
        // Status 2 tells a refused command line from a normal end, which is 0.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.terminal_err, std::string("pellorix: ") + c.wrong + "; 'pellorix --help' lists the options\n");
        EXPECT_EQ(run.terminal_out, "");
        expect_nothing_started(run);
    }
}

TEST(CommandLine, TheGameOptionsStillPlay) {
    const std::vector<std::string> cases[] = {{"--fullscreen"}, {"--scale", "4"}, {"--fullscreen", "--scale=1"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        ProgramRun run = run_pellorix({.script = "1 -\n1 CROSS\n2 -\nsnap here.ppm\n1 -\n", .args = args});
        EXPECT_EQ(run.status, 0) << run.terminal_err;
        EXPECT_EQ(run.terminal_err, "");
        Image snap = read_ppm(run.path("here.ppm"));
        EXPECT_EQ(snap.width, 480) << "the frame stays the console's";
        EXPECT_EQ(snap.height, 272);
        auto trace = run.trace_lines();
        ASSERT_FALSE(trace.empty());
        // The exit call as the last trace line shows that the game went through its exit handlers
        // and did not stop midway.
        EXPECT_EQ(trace.back(), "sceKernelExitGame");
    }
}

TEST(CommandLine, BadKeysConfLinesAreToldAndTheGameStartsAllTheSame) {
    std::string sandbox = make_sandbox();
    std::string config = keys_conf_in(sandbox,
                                      "# mine\n"
                                      "CROSS = p\n"
                                      "JUMP = space\n"
                                      "CIRCLE = no_such_key\n");
    ProgramRun run = run_in(sandbox, {.script = "1 -\n", .env = {"XDG_CONFIG_HOME=" + config}});
    EXPECT_EQ(run.status, 0);
    std::string file = config + "/pellorix/keys.conf";
    EXPECT_TRUE(contains(run.terminal_err, "pellorix: " + file + ":3: no button named 'JUMP'")) << run.terminal_err;
    EXPECT_TRUE(
        contains(run.terminal_err, "pellorix: " + file + ":4: no key named 'no_such_key', CIRCLE keeps its keys\n"))
        << run.terminal_err;
    EXPECT_FALSE(contains(run.terminal_err, ":2:"));
    auto trace = run.trace_lines();
    ASSERT_FALSE(trace.empty());
    // This is the first thing psp_main does: pspfrequence(333) asks for 333, 333 and 333 / 2,
    // which is 166. Finding it in the trace shows that the bad lines did not prevent the start.
    EXPECT_EQ(trace.front(), "scePowerSetClockFrequency 333 333 166");
    EXPECT_EQ(run.read("stderr.txt"), "") << "told on the terminal, not in the log";
}

TEST(CommandLine, AKeysConfThatCantBeReadIsToldAndTheDefaultsStay) {
    std::string sandbox = make_sandbox();
    std::string config = sandbox + "/config";
    mkdir(config.c_str(), 0755);
    mkdir((config + "/pellorix").c_str(), 0755);
    mkdir((config + "/pellorix/keys.conf").c_str(), 0755);  // a folder where the file would be
    ProgramRun run = run_in(sandbox, {.env = {"XDG_CONFIG_HOME=" + config}, .args = {"--help"}});
    EXPECT_EQ(run.status, 0);
    // Compared whole: one line with the reason, and no complaint about single lines of a file that
    // was never read.
    EXPECT_EQ(run.terminal_err, "pellorix: " + config + "/pellorix/keys.conf: can't be read (a folder, not a file)\n");
    EXPECT_TRUE(contains(run.terminal_out, "  CROSS       z ")) << run.terminal_out;
}

// A keys.conf that is a FIFO, a device without end, far too large, a file of
// nothing but bad lines, or one with a NUL: the start neither waits nor
// grows, and what is said is a few whole lines.
TEST(CommandLine, AHostileKeysConfIsSaidInAFewLinesAndTheDefaultsStay) {
    std::string bad_lines;
    // 5000 lines of 11 bytes make 55,000 bytes, below the 65,536 of the size limit. The file is
    // therefore read and its lines judged; a longer text could be refused for its size and never
    // reach the limit on messages.
    for (int i = 0; i < 5000; ++i) bad_lines += "bogus line\n";
    struct Case {
        const char* what;
        // A plain function pointer takes lambdas without captures, which is why the bad lines come
        // in as a parameter. The lambdas return void, as ASSERT_EQ requires; a failed one leaves
        // the lambda but not the test's loop.
        void (*make)(const std::string& file, const std::string& lines);
        std::string told;  // every line said after the file's name, "" for none
    };
    // 65537 is 64 x 1024 + 1, the smallest size over the limit. The NUL case passes its length,
    // 10, because a string built from the literal alone would end after CR; the message must show
    // that byte as the four characters \x00.
    const Case cases[] = {
        {"a FIFO", [](const std::string& f, const std::string&) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); },
         ": can't be read (not a file)\n"},
        {"/dev/zero", [](const std::string& f, const std::string&) { ASSERT_EQ(symlink("/dev/zero", f.c_str()), 0); },
         ": can't be read (not a file)\n"},
        {"over 64 KB", [](const std::string& f, const std::string&) { write_file(f, std::string(65537, '#')); },
         ": over 64 KB, larger than any keys.conf: not read, the keys are the defaults\n"},
        {"5000 bad lines", [](const std::string& f, const std::string& lines) { write_file(f, lines); }, ""},
        {"a NUL", [](const std::string& f, const std::string&) { write_file(f, std::string("CR\0SS = p\n", 10)); },
         ":1: no button named 'CR\\x00SS' (the buttons: "},
    };
    for (const Case& c : cases) {
        std::string sandbox = make_sandbox();
        std::string config = keys_conf_in(sandbox, "");
        const std::string file = config + "/pellorix/keys.conf";
        // keys_conf_in has just left an empty regular file under this name, and both mkfifo and
        // symlink fail on a name that exists.
        unlink(file.c_str());
        c.make(file, bad_lines);
        // Opening a FIFO for reading can wait for a writer that never comes, and /dev/zero has no
        // end, so these runs get a short time limit.
        ProgramRun run = run_in(sandbox, {.env = {"XDG_CONFIG_HOME=" + config}, .args = {"--help"}, .timeout_seconds = 20});
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_TRUE(contains(run.terminal_out, "  CROSS       z ")) << c.what << ": the defaults stay";
        if (std::string(c.what) == "5000 bad lines") {
            std::vector<std::string> lines;
            // Splits at each newline and drops what follows the last one, so an unfinished final
            // line would not be counted.
            for (size_t at = 0, end; (end = run.terminal_err.find('\n', at)) != std::string::npos; at = end + 1)
                lines.push_back(run.terminal_err.substr(at, end - at));
            ASSERT_EQ(lines.size(), 21u) << c.what;
            EXPECT_EQ(lines[0].rfind("pellorix: " + file + ":1: expected BUTTON = KEY", 0), 0u) << lines[0];
            EXPECT_EQ(lines[19].rfind("pellorix: " + file + ":20: ", 0), 0u) << lines[19];
            EXPECT_EQ(lines[20], "pellorix: " + file + ": 4980 more lines can't be read, left out as well");
            continue;
        }
        // Compares the beginning only, since the NUL case's message goes on with the list of
        // buttons. The newline count then makes sure that nothing else was said.
        EXPECT_EQ(run.terminal_err.rfind("pellorix: " + file + c.told, 0), 0u) << c.what << ": " << run.terminal_err;
        EXPECT_EQ(std::count(run.terminal_err.begin(), run.terminal_err.end(), '\n'), 1) << c.what;
    }
}
