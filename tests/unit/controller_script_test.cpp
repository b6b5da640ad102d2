/*
 * Checks controller scripts from text to playback. Parsing turns lines into steps or names the
 * first bad line; reading takes the text from a stream up to a size bound; loading starts from a
 * path and reports failure as a message. A player then hands out the steps one call at a time, a
 * line's sample count giving that many samples. Good scripts go through parse_ok(), while the
 * refusal tests call the parser or loader directly.
 */
#include "platform/seams/controller_script.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace {
// Relative file names in the script are resolved against /start. A parse failure is recorded but
// does not stop the caller, so callers that index the steps check their number first.
std::vector<ScriptStep> parse_ok(const std::string& text) {
    std::vector<ScriptStep> steps;
    ScriptError error;
    EXPECT_TRUE(parse_controller_script(text, "/start", steps, error)) << error.reason;
    return steps;
}
}  // namespace

TEST(ControllerScript, ReadsEveryKindOfGoodLine) {
    auto steps = parse_ok(
        "# a comment\n"
        "\n"
        "   \t\n"
        "3 -\n"
        "1 CROSS+UP\n"
        "2 0x4000 0 255\n"
        "5 SELECT+START+UP+RIGHT+DOWN+LEFT+LTRIGGER+RTRIGGER+TRIANGLE+CIRCLE+CROSS+SQUARE+HOME+HOLD+NOTE\n"
        "1 17\n"
        "snap shots/a.ppm\n"
        "snap /abs/b.ppm\n"
        "exit 3\n"
        "time 1700000000\n");
    // Twelve lines went in; the comment, the empty line and the line of blanks give no step. The
    // assertion stops the test before an index could pass the end.
    ASSERT_EQ(steps.size(), 9u);
    EXPECT_EQ(steps[0].kind, ScriptStep::samples);
    EXPECT_EQ(steps[0].count, 3);
    EXPECT_EQ(steps[0].buttons, 0u);
    // With no stick position on the line, both axes rest at 128, the middle of 0 to 255.
    EXPECT_EQ(steps[0].lx, 128);
    EXPECT_EQ(steps[0].ly, 128);
    EXPECT_EQ(steps[1].buttons, uint32_t(PSP_CTRL_CROSS | PSP_CTRL_UP));
    EXPECT_EQ(steps[2].buttons, uint32_t(PSP_CTRL_CROSS));
    EXPECT_EQ(steps[2].lx, 0);
    EXPECT_EQ(steps[2].ly, 255);
    // The fifteen named buttons each contribute one bit, and this is all of them joined.
    EXPECT_EQ(steps[3].buttons, 0x83F3F9u);
    EXPECT_EQ(steps[4].buttons, 17u);
    EXPECT_EQ(steps[5].kind, ScriptStep::snap);
    EXPECT_EQ(steps[5].file, "/start/shots/a.ppm");
    EXPECT_EQ(steps[6].file, "/abs/b.ppm");
    EXPECT_EQ(steps[7].kind, ScriptStep::exit_status);
    EXPECT_EQ(steps[7].status, 3);
    EXPECT_EQ(steps[8].kind, ScriptStep::fixed_time);
    EXPECT_EQ(steps[8].seconds, 1700000000);
}

TEST(ControllerScript, RefusesBadLinesNamingTheLine) {
    struct Case {
        const char* line;
        // A fragment of the expected reason, so the rest of the wording can change without
        // breaking the case.
        const char* reason_part;
    };
    // clang-format off
    const Case cases[] = {
        {"0 -", "sample count"},           {"-1 -", "sample count"},
        {"x -", "sample count"},           {"2", "COUNT BUTTONS"},
        {"2 - 128", "COUNT BUTTONS"},      {"2 - 1 2 3", "COUNT BUTTONS"},
        {"2 JUMP", "unknown button 'JUMP'"}, {"2 UP+", "unknown button"},
        {"2 UP++DOWN", "unknown button"},  {"2 cross", "unknown button"},
        {"2 0x1FFFFFFFF", "bad button number"}, {"2 12abc", "bad button number"},
        {"2 - 256 0", "0 to 255"},         {"2 - 0 -1", "0 to 255"},
        {"snap", "one file"},              {"snap a b", "one file"},
        {"exit", "exit takes"},            {"exit 256", "exit takes"},
        {"exit two", "exit takes"},        {"5.5 -", "sample count"},
        {"time", "time takes"},            {"time -1", "time takes"},
        {"time 2147483648", "time takes"}, {"time 1 2", "time takes"},
        {"09a -", "sample count"},         {"0x -", "sample count"},
        {"0x0x10 -", "sample count"},      {"2 0x", "bad button number"},
        {"2 0xg", "bad button number"},    {"2 - 0x100 0", "0 to 255"},
        {"exit 0400", "exit takes"},       {"+5 -", "sample count"},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::vector<ScriptStep> steps;
        ScriptError error;
        std::string text = std::string("1 -\n# fine\n") + c.line + "\n1 -\n";
        EXPECT_FALSE(parse_controller_script(text, "", steps, error)) << c.line;
        EXPECT_EQ(error.line, 3) << c.line;
        EXPECT_NE(error.reason.find(c.reason_part), std::string::npos) << c.line << ": " << error.reason;
    }
}

// A leading zero changes nothing: 010 is ten, not eight, and 08, which is no octal number at all,
// is eight. Only 0x or 0X changes the base, and the same holds for counts, buttons, stick
// positions and the exit status.
TEST(ControllerScript, NumbersAreDecimalOrHexadecimalNeverOctal) {
    auto steps = parse_ok(
        "010 -\n"
        "08 - 010 0255\n"
        "0x10 0x4000 0x0a 0XFF\n"
        "1 010\n"
        "1 0X1f\n"
        "exit 010\n");
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].count, 10);
    EXPECT_EQ(steps[1].count, 8);
    EXPECT_EQ(steps[1].lx, 10);
    EXPECT_EQ(steps[1].ly, 255);
    EXPECT_EQ(steps[2].count, 16);
    EXPECT_EQ(steps[2].buttons, 0x4000u);
    EXPECT_EQ(steps[2].lx, 10);
    EXPECT_EQ(steps[2].ly, 255);
    EXPECT_EQ(steps[3].buttons, 10u);
    EXPECT_EQ(steps[4].buttons, 0x1Fu);
    EXPECT_EQ(steps[5].status, 10);
}

namespace {
// Reads that give `good` bytes of a script and then fail.
struct failing_source {
    std::string good;
    // Bytes handed out so far; the test reads it afterwards to prove that the good lines were
    // delivered before the failure.
    size_t at = 0;
};

ssize_t read_then_fail(void* cookie, char* buffer, size_t size) {
    auto* source = static_cast<failing_source*>(cookie);
    // Returning 0 here would mean a normal end of file. Only -1 makes the stream report an error,
    // which is the difference the test is about.
    if (source->at == source->good.size()) {
        errno = EIO;
        return -1;
    }
    // The stream may ask for less than what is left or for more, so the copy takes the smaller and
    // the next call goes on from there.
    size_t n = std::min(size, source->good.size() - source->at);
    source->good.copy(buffer, n, source->at);
    source->at += n;
    return ssize_t(n);
}
}  // namespace

TEST(ControllerScript, AReadThatFailsPartWayIsNoScript) {
    // Whole lines came through before the failure: they must not play as the script.
    failing_source source{"1 -\n1 CROSS\n"};
    // Only the read function is supplied. The stream keeps a pointer to source, which must
    // therefore outlive it.
    FILE* in = fopencookie(&source, "r", {read_then_fail, nullptr, nullptr, nullptr});
    ASSERT_NE(in, nullptr);
    std::string text;
    EXPECT_FALSE(read_controller_script(in, text));
    EXPECT_EQ(source.at, source.good.size()) << "the failure came after the good lines";
    fclose(in);

    // The same lines from a source that ends cleanly are the script.
    char good[] = "1 -\n1 CROSS\n";
    in = fmemopen(good, sizeof good - 1, "r");
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(read_controller_script(in, text));
    // The string still passed through the failed read above, so equality also shows that nothing
    // from that attempt is left in front. The stream was opened one byte short of the array to
    // keep its closing NUL out.
    EXPECT_EQ(text, good);
    fclose(in);
}

TEST(ControllerScript, ADirectoryIsRefusedLikeAFileThatCantBeRead) {
    std::string dir = (std::filesystem::temp_directory_path() / "script-dir-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so dir names the real folder from here
    // on.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::vector<ScriptStep> steps;
    std::string message;
    EXPECT_FALSE(load_controller_script(dir, "", steps, message));
    EXPECT_EQ(message, dir + ": can't be read (a folder, not a file)");
    rmdir(dir.c_str());
}

TEST(ControllerScript, MessageNamesFileAndLine) {
    std::vector<ScriptStep> steps;
    std::string message;
    EXPECT_FALSE(load_controller_script("/nonexistent/script.txt", "", steps, message));
    EXPECT_NE(message.find("/nonexistent/script.txt"), std::string::npos);
}

TEST(ControllerScript, PlaysSamplesThenActionsInOrder) {
    ScriptPlayer player{parse_ok("2 UP 10 20\nsnap a.ppm\n1 -\nexit 4\n"), 0, 0};
    SceCtrlData sample{};
    const ScriptStep* action = nullptr;
    // The first line counts 2, so it answers two calls with the same buttons and stick before the
    // snap comes up. Snap and exit each take a call of their own and come back through action.
    ASSERT_EQ(script_next(player, sample, &action), ScriptNext::sample);
    EXPECT_EQ(sample.Buttons, uint32_t(PSP_CTRL_UP));
    EXPECT_EQ(sample.Lx, 10);
    EXPECT_EQ(sample.Ly, 20);
    ASSERT_EQ(script_next(player, sample, &action), ScriptNext::sample);
    EXPECT_EQ(sample.Buttons, uint32_t(PSP_CTRL_UP));
    ASSERT_EQ(script_next(player, sample, &action), ScriptNext::snap);
    EXPECT_EQ(action->file, "/start/a.ppm");
    ASSERT_EQ(script_next(player, sample, &action), ScriptNext::sample);
    EXPECT_EQ(sample.Buttons, 0u);
    EXPECT_EQ(sample.Lx, 128);
    ASSERT_EQ(script_next(player, sample, &action), ScriptNext::exit_status);
    EXPECT_EQ(action->status, 4);
    EXPECT_EQ(script_next(player, sample, &action), ScriptNext::end);
    // Asking again after the end is allowed and gives the same answer.
    EXPECT_EQ(script_next(player, sample, &action), ScriptNext::end);
}

TEST(ControllerScript, ATimeLineFixesTimeForTheWholeRunAndPlaysNoSample) {
    auto steps = parse_ok("1 UP\ntime 5\n1 DOWN\ntime 7\n");
    long long seconds = 0;
    ASSERT_TRUE(script_fixed_time(steps, seconds));
    EXPECT_EQ(seconds, 7);  // the last one
    EXPECT_FALSE(script_fixed_time(parse_ok("1 UP\n"), seconds));

    ScriptPlayer player{steps, 0, 0};
    SceCtrlData sample{};
    const ScriptStep* action = nullptr;
    ASSERT_EQ(script_next(player, sample, &action), ScriptNext::sample);
    EXPECT_EQ(sample.Buttons, uint32_t(PSP_CTRL_UP));
    // The time line between the two is passed over within this call, so the caller sees UP, DOWN
    // and then the end.
    ASSERT_EQ(script_next(player, sample, &action), ScriptNext::sample);
    EXPECT_EQ(sample.Buttons, uint32_t(PSP_CTRL_DOWN));
    EXPECT_EQ(script_next(player, sample, &action), ScriptNext::end);
}

// No recording is larger: a source that gives more is no script, and is read
// no further than a buffer past the bound.
TEST(ControllerScript, ASourceOverTheBoundIsNoScriptAndIsReadNoFurther) {
    // This device never runs dry, so only the reader's own bound can end the read.
    FILE* in = std::fopen("/dev/zero", "rb");
    ASSERT_NE(in, nullptr);
    std::string text;
    EXPECT_FALSE(read_controller_script(in, text));
    EXPECT_GT(text.size(), max_script_bytes);
    // The bound is noticed only after a buffer has been added, so the text may run past it by up
    // to 4096 bytes.
    EXPECT_LE(text.size(), max_script_bytes + 4096);
    fclose(in);

    std::vector<ScriptStep> steps;
    std::string message;
    // A device, or a FIFO that would hold the start for good, is not opened to be read at all.
    EXPECT_FALSE(load_controller_script("/dev/zero", "", steps, message));
    EXPECT_EQ(message, "/dev/zero: can't be read (not a file)");
    std::string dir = (std::filesystem::temp_directory_path() / "script-fifo-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string fifo = dir + "/recording.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_FALSE(load_controller_script(fifo, "", steps, message));
    EXPECT_EQ(message, fifo + ": can't be read (not a file)");
    unlink(fifo.c_str());
    rmdir(dir.c_str());
    // A file that says it is over the bound is not read.
    std::string big = (std::filesystem::temp_directory_path() / "script-big-XXXXXX").string();
    const int fd = mkstemp(big.data());
    ASSERT_GE(fd, 0);
    // Extending the empty file sets its size one byte over the bound without writing any data.
    ASSERT_EQ(ftruncate(fd, off_t(max_script_bytes) + 1), 0);
    close(fd);
    EXPECT_FALSE(load_controller_script(big, "", steps, message));
    EXPECT_EQ(message, big + ": over 16 MB, larger than any recording: not read");
    unlink(big.c_str());
}
