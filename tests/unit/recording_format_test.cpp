// A recording's format and version lines, its checks and end line: how they
// read, how the player passes them, and when a recording can be verified.
#include <gtest/gtest.h>

#include "platform/console/clock.h"
#include "platform/seams/controller_script.h"

namespace {
// A parse that fails is reported with the parser's own line and reason, but the steps gathered are
// still returned: ASSERT can't be used in a function that returns a value. Callers that index into
// the result rely on the text having parsed.
std::vector<ScriptStep> parse_ok(const std::string& text) {
    std::vector<ScriptStep> steps;
    ScriptError error;
    EXPECT_TRUE(parse_controller_script(text, "/start", steps, error)) << error.line << ": " << error.reason;
    return steps;
}

// The mirror of parse_ok: a text that parses after all fails the test and is printed, and the
// error comes back for its line, reason and newer_format to be checked.
ScriptError parse_bad(const std::string& text) {
    std::vector<ScriptStep> steps;
    ScriptError error;
    EXPECT_FALSE(parse_controller_script(text, "", steps, error)) << text;
    return error;
}

const std::string header = "# Pellorix recording\nformat 2\nversion 1.2\ntime 1700000000\n";
}  // namespace

// The samples must add up for the last expectation to hold: 60 stand before the check, and 60 + 2
// = 62 before the end line.
TEST(RecordingFormat, ReadsTheFormatVersionChecksAndEnd) {
    auto steps = parse_ok(header +
                          "       60 - 128 128\n"
                          "check 60 frame 0123456789abcdef rand FEDCBA9876543210\n"
                          "        2 CROSS 128 128\n"
                          "end 62 frame - rand 0000000000000001\n");
    // Three steps from the header and four from the lines above. ASSERT stops here on any other
    // number, as the indexing below would run past the end.
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[0].kind, ScriptStep::format);
    EXPECT_EQ(steps[0].status, 2);
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[1].kind, ScriptStep::version);
    EXPECT_EQ(steps[1].file, "1.2");
    EXPECT_EQ(steps[4].kind, ScriptStep::check);
    EXPECT_EQ(steps[4].count, 60);
    EXPECT_TRUE(steps[4].state.has_frame);
    // Digests are read in lower and upper case alike: the frame is written in one and rand in the
    // other.
    EXPECT_EQ(steps[4].state.frame, 0x0123456789abcdefull);
    EXPECT_EQ(steps[4].state.rand, 0xFEDCBA9876543210ull);
    EXPECT_EQ(steps[4].line, 6);
    EXPECT_EQ(steps[6].kind, ScriptStep::end);
    EXPECT_EQ(steps[6].count, 62);
    // A dash in place of the frame digest means that no frame was there, while rand must still be
    // given.
    EXPECT_FALSE(steps[6].state.has_frame);
    EXPECT_EQ(steps[6].state.rand, 1u);
    EXPECT_EQ(script_format(steps), 2);
    EXPECT_EQ(script_version(steps), "1.2");
    EXPECT_EQ(verify_refusal(steps), "");
}

// Scripts written by hand need no format line. An empty version means none is named, and
// version_note then has nothing to tell, though the running version is 1.2. Naming format 1
// outright gives the same format, even after a comment.
TEST(RecordingFormat, AScriptWithNoFormatLineIsFormatOneAndNamesNoVersion) {
    auto steps = parse_ok("time 5\n3 -\n1 SELECT\n");
    EXPECT_EQ(script_format(steps), 1);
    EXPECT_EQ(script_version(steps), "");
    EXPECT_EQ(version_note("demo.txt", steps, "1.2"), "");
    EXPECT_EQ(script_format(parse_ok("# comment\nformat 1\n1 -\n")), 1);
}

TEST(RecordingFormat, TheFormatLineComesFirstAndALaterFormatIsRefusedBeforeItsOtherLines) {
    ScriptError late = parse_bad("1 -\nformat 2\n");
    EXPECT_EQ(late.line, 2);
    EXPECT_NE(late.reason.find("format comes first"), std::string::npos) << late.reason;
    // newer_format is set only when the format is one this player can't play. Here a format it
    // knows merely stands in the wrong place, so it stays 0.
    EXPECT_EQ(late.newer_format, 0);

    // Lines this version can't read follow: the format is what is told.
    const std::string later = std::to_string(recording_format + 1);
    ScriptError future = parse_bad("# made later\nformat " + later + "\nteleport 4 5\n");
    EXPECT_EQ(future.line, 2);
    EXPECT_EQ(future.newer_format, recording_format + 1);
    EXPECT_NE(future.reason.find("recording format " + later + " is newer than this Pellorix plays (" +
                                 std::to_string(recording_format) + ")"),
              std::string::npos)
        << future.reason;

    // No number, a number below 1, a word, and one number too many: each gets the same reason, and
    // none is mistaken for a newer format.
    for (const char* bad : {"format", "format 0", "format two", "format 2 3"}) {
        ScriptError error = parse_bad(std::string(bad) + "\n");
        EXPECT_EQ(error.line, 1) << bad;
        EXPECT_EQ(error.newer_format, 0) << bad;
        EXPECT_NE(error.reason.find("format takes one number"), std::string::npos) << bad << ": " << error.reason;
    }
}

TEST(RecordingFormat, RefusesBadCheckAndVersionLines) {
    // The check lines go wrong one way at a time: parts missing, 15 or 17 digits instead of 16, a
    // letter that is not hexadecimal, a dash where only the frame may have one, a negative count,
    // the fields swapped, a word left over.
    const char* bad[] = {
        "check",
        "check 60",
        "check 60 frame 0123456789abcdef",
        "check 60 frame 0123456789abcdef rand",
        "check 60 frame 0123456789abcde rand 0123456789abcdef",
        "check 60 frame 0123456789abcdef0 rand 0123456789abcdef",
        "check 60 frame 0123456789abcdeg rand 0123456789abcdef",
        "check 60 frame 0123456789abcdef rand -",
        "check -1 frame 0123456789abcdef rand 0123456789abcdef",
        "check 60 rand 0123456789abcdef frame 0123456789abcdef",
        "check 60 frame 0123456789abcdef rand 0123456789abcdef more",
        "end 60 frame x rand 0123456789abcdef",
        "version",
        "version 1.2 1.3",
    };
    for (const char* line : bad) {
        ScriptError error = parse_bad(header + line + "\n");
        EXPECT_EQ(error.line, 5) << line;
        EXPECT_FALSE(error.reason.empty()) << line;
    }
}

TEST(RecordingFormat, AnotherVersionIsToldInOneLine) {
    auto steps = parse_ok("format 2\nversion 0.0.9\n1 -\n");
    EXPECT_EQ(version_note("bug.txt", steps, "1.2"), "bug.txt was recorded by Pellorix 0.0.9; this is Pellorix 1.2");
    EXPECT_EQ(version_note("bug.txt", steps, "0.0.9"), "");
}

// The reasons quote line and sample numbers, so each text is built to make them come out. Every
// text must parse: verify_refusal judges the order and the counts of steps that are well formed
// one by one.
TEST(RecordingFormat, TellsWhyARecordingCantBeVerified) {
    const std::string checks = "60 -\ncheck 60 frame 0123456789abcdef rand 0123456789abcdef\n";
    const std::string end = "end 61 frame 0123456789abcdef rand 0123456789abcdef\n";
    struct Case {
        std::string text;
        std::string reason_part;
    };
    const Case cases[] = {
        {"", "is empty"},
        {"# only a comment\n", "is empty"},
        {"time 5\n30 -\n1 SELECT\n", "holds no checks to verify: it is a script or a recording of format 1"},
        {header + "30 -\n", "holds no checks to verify"},
        {header + checks + "1 -\n", "is cut short: it has no end line"},
        {header + checks + "2 -\n" + end, "line 8 checks sample 61, but it stands after sample 62"},
        {header + "59 -\ncheck 60 frame 0123456789abcdef rand 0123456789abcdef\n", "line 6 checks sample 60"},
        {header + checks + "1 -\n" + end + "1 -\n", "line 9 comes after the end line (line 8)"},
        {header + checks + "1 -\n" + end + end, "comes after the end line"},
    };
    for (const Case& c : cases) {
        const std::string reason = verify_refusal(parse_ok(c.text));
        EXPECT_NE(reason.find(c.reason_part), std::string::npos) << c.text << "\ngave: " << reason;
    }
    // The accepted case: 60 samples, the check, one more sample and an end line at 61.
    EXPECT_EQ(verify_refusal(parse_ok(header + checks + "1 -\n" + end)), "");
    // A snap or a comment after the end changes nothing that is checked.
    EXPECT_EQ(verify_refusal(parse_ok(header + checks + "1 -\n" + end + "snap x.ppm\n# fine\n")), "");
}

// The text must keep leading zeros, since a check with fewer than 16 digits is refused when read:
// 0x1234 is written as 0000000000001234.
TEST(RecordingFormat, ACheckLineReadsBackAsWritten) {
    StateCheck state;
    state.has_frame = true;
    state.frame = 0x00ff00ff00ff00ffull;
    state.rand = 0x1234;
    EXPECT_EQ(check_text("check", 120, state), "check 120 frame 00ff00ff00ff00ff rand 0000000000001234");
    StateCheck none;
    none.rand = 0xabcdef0123456789ull;
    EXPECT_EQ(check_text("end", 7, none), "end 7 frame - rand abcdef0123456789");

    // The counts run on from the start of the recording, so after 120 and 7 samples the end line
    // says 127. The steps alternate between input and check, which puts the two checks at 1 and 3.
    auto steps = parse_ok("120 -\n" + check_text("check", 120, state) + "\n7 -\n" + check_text("end", 127, none) +
                          "\n");
    EXPECT_EQ(steps[1].state.frame, state.frame);
    EXPECT_EQ(steps[1].state.rand, state.rand);
    EXPECT_FALSE(steps[3].state.has_frame);
    EXPECT_EQ(steps[3].state.rand, none.rand);
    EXPECT_FALSE(steps[1].state.has_shown) << "format 1 and 2 checks hold no frames shown";
}

TEST(RecordingFormat, FromFormatThreeEveryCheckHoldsTheFramesShownAndEarlierOnesNone) {
    StateCheck state;
    state.has_frame = true;
    state.frame = 0x0123456789abcdefull;
    state.rand = 0x42;
    state.has_shown = true;
    state.shown = 0xfedcba9876543210ull;
    const std::string check = check_text("check", 60, state);
    EXPECT_EQ(check, "check 60 frame 0123456789abcdef rand 0000000000000042 shown fedcba9876543210");
    const std::string format3 = "format 3\ntime 1\n60 -\n";
    auto steps = parse_ok(format3 + check + "\n");
    EXPECT_TRUE(steps.back().state.has_shown);
    EXPECT_EQ(steps.back().state.shown, state.shown);

    // A check of the other format's shape is refused, naming what it takes.
    const std::string format2_check = "check 60 frame 0123456789abcdef rand 0000000000000042";
    ScriptError missing = parse_bad(format3 + format2_check + "\n");
    EXPECT_EQ(missing.line, 4);
    EXPECT_NE(missing.reason.find("shown DIGEST"), std::string::npos) << missing.reason;
    ScriptError extra = parse_bad("format 2\ntime 1\n60 -\n" + check + "\n");
    EXPECT_EQ(extra.line, 4);
    // Appended to a check that lacks only its last field: no digest, a short digest, a wrong word,
    // and a word too many.
    for (const char* bad : {" shown", " shown 0123", " frames fedcba9876543210", " shown fedcba9876543210 more"}) {
        ScriptError error = parse_bad(format3 + format2_check + bad + "\n");
        EXPECT_EQ(error.line, 4) << bad;
    }
}

// The first call already gives UP, so format, version and time are passed without being returned.
// The check comes between the two samples it separates, with action pointing at its step, and the
// end line finishes the script instead of coming out as a check.
TEST(RecordingFormat, ThePlayerHandsChecksOverAndPassesTheRestLikeTheTime) {
    ScriptPlayer player{parse_ok(header +
                                 "1 UP\n"
                                 "check 1 frame 0123456789abcdef rand 0123456789abcdef\n"
                                 "1 DOWN\n"
                                 "end 2 frame 0123456789abcdef rand 0123456789abcdef\n"),
                        0, 0};
    SceCtrlData sample{};
    const ScriptStep* action = nullptr;
    ASSERT_EQ(script_next(player, sample, &action), ScriptNext::sample);
    EXPECT_EQ(sample.Buttons, uint32_t(PSP_CTRL_UP));
    ASSERT_EQ(script_next(player, sample, &action), ScriptNext::check);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->count, 1);
    ASSERT_EQ(script_next(player, sample, &action), ScriptNext::sample);
    EXPECT_EQ(sample.Buttons, uint32_t(PSP_CTRL_DOWN));
    EXPECT_EQ(script_next(player, sample, &action), ScriptNext::end);
}

// The switch holds for the whole process, so it is turned off again at the end; otherwise later
// tests would run without pacing. The checks between are EXPECTs, which let the test reach that
// line even when one fails.
TEST(RecordingFormat, UnpacedTicksComeAtOnceOneAfterTheOther) {
    EXPECT_FALSE(unpaced());
    run_unpaced();
    EXPECT_TRUE(unpaced());
    uint64_t last = 10;
    const uint64_t before = console_now_us();
    // Each call moves last on by one: 10 + 600 = 610. None may be skipped, although no time is
    // waited.
    for (int i = 0; i < 600; ++i) wait_for_next_tick(last);
    EXPECT_EQ(last, 610u);
    EXPECT_LT(console_now_us() - before, 1000000u) << "ten seconds of ticks took no waiting";
    run_unpaced(false);
    EXPECT_FALSE(unpaced());
}
