// Recordings that name their format and version and check what was shown,
// and pellorix --verify: a recording played headless as fast as it goes, its
// checks compared, one line and a status for every kind of file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/replay_scripts.h"
#include "tests/support/run_program.h"

using namespace test_support;
using namespace replay_e2e;

namespace {

// The scripts here that set a clock give this value, so that runs of one script can be compared
// with each other. The one-check test writes the same number out literally in its script.
constexpr unsigned fixed_time = 1712345678;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// std::getline drops the newline, so a last line without one still counts and a final newline adds
// no empty line. Blank lines stay as empty strings, which keeps index i at file line i + 1. For
// text that ends in a newline, joined() gives the same text back.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Into world 1, the ship flown and firing every way, a screenshot, a pause,
// then SELECT: about six seconds of play.
std::string game_script() {
    // The script comes to 365 samples: 46 before the first flight, 240 in the loop and 79 after
    // it. Tests below rely on it being long enough for checks at 60, 120 and 180, so shortening it
    // would break their edits.
    std::string script = "time " + std::to_string(fixed_time) +
                         "\n"
                         "10 -\n1 DOWN\n5 -\n1 UP\n5 -\n1 CROSS\n10 -\n1 RIGHT\n5 -\n1 LEFT\n5 -\n1 CROSS\n";
    // Each round is four legs of 12 samples flying and 3 firing, 60 in all, so four rounds make
    // 240. The first leg, "12 - 255 128", is the line other tests look up in the recording and
    // turn to the left.
    for (int i = 0; i < 4; ++i)
        script +=
            "12 - 255 128\n3 TRIANGLE\n12 - 128 255\n3 SQUARE\n12 - 0 128\n3 CROSS\n12 - 128 0\n3 CIRCLE\n";
    script += "1 UP\n5 -\n1 START\n20 -\n1 START\n30 - 255 255\n20 TRIANGLE\n1 SELECT\n";
    return script;
}

// The game script recorded by the program itself: the recording's text.
std::string make_recording(const std::string& script = game_script()) {
    // The script goes in through the test's options and the environment variable asks for the
    // recording. A failed run is reported but doesn't stop the caller, which then works on
    // whatever text could be read.
    Options options;
    options.script = script;
    options.env = {"PELLORIX_RECORD=recording.txt"};
    ProgramRun run = run_pellorix(options);
    EXPECT_EQ(run.status, 0) << run.terminal_err;
    return run.read("recording.txt");
}

// --verify of a file holding text, in a sandbox of its own; extra arguments after it.
ProgramRun verify(const std::string& text, std::vector<std::string> more = {}, std::vector<std::string> env = {}) {
    // The file is named given.txt in each call, and the expected messages below depend on that
    // name. The returned run keeps the sandbox's directory, so a caller can still read files the
    // program wrote there, such as a new recording.
    std::string sandbox = make_sandbox();
    write_file(sandbox + "/given.txt", text);
    Options options;
    options.args = {"--verify", "given.txt"};
    options.args.insert(options.args.end(), more.begin(), more.end());
    options.env = env;
    return run_in(sandbox, options);
}

// The line of a recording that starts so, and its number in lines.
size_t line_starting(const std::vector<std::string>& lines, const std::string& start) {
    // Searching backwards from position 0 can match at the start of the line alone, so this is a
    // prefix test. The index counts from 0; messages that name a line of the file need it plus 1.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0) return i;
    // ASSERT macros can't be used in a function that returns a value, so the failure is added by
    // hand and index 0 is returned to let the caller go on.
    ADD_FAILURE() << "no line starting '" << start << "'";
    return 0;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace

TEST(Verify, ARecordingNamesItsFormatAndVersionAndChecksEverySecondAndAtTheEnd) {
    const std::string recording = make_recording();
    const std::vector<std::string> lines = lines_of(recording);
    // The fixed indexes below need these lines to exist, so the test stops here if the recording
    // is too short.
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[0].rfind("# ", 0), 0u);
    EXPECT_EQ(lines[1], "format " + std::to_string(recording_format));
    EXPECT_EQ(lines[2], "version " PELLORIX_VERSION);
    EXPECT_EQ(lines[3], "time " + std::to_string(fixed_time));

    // Every check stands after the samples it counts, one every 60, and the end after the last.
    std::vector<ScriptStep> steps;
    ScriptError error;
    ASSERT_TRUE(parse_controller_script(recording, "", steps, error)) << error.line << ": " << error.reason;
    long samples = 0, checks = 0;
    // Walks the steps with a running sum of samples. A check must carry exactly that sum, and the
    // sums must be 60, 120, 180 and so on: at the third check, checks is 2 and (2 + 1) * 60 is
    // 180.
    for (const ScriptStep& step : steps) {
        if (step.kind == ScriptStep::samples) samples += step.count;
        if (step.kind == ScriptStep::check) {
            EXPECT_EQ(step.count, samples);
            EXPECT_EQ(step.count, (checks + 1) * 60);
            EXPECT_TRUE(step.state.has_frame);
            // The frame digest covers the moment of the check; this second value lets a difference
            // in the frames between two checks be noticed, as the last test shows.
            EXPECT_TRUE(step.state.has_shown);
            ++checks;
        }
    }
    EXPECT_EQ(samples_of(recording).size(), samples_of(game_script()).size());
    // Whole division: 365 samples give 6 checks, and the 5 samples left over are covered by the
    // end line.
    EXPECT_EQ(checks, samples / 60);
    ASSERT_EQ(steps.back().kind, ScriptStep::end);
    EXPECT_EQ(steps.back().count, samples);
    // An empty refusal means these steps are accepted for verifying, the same judgement the
    // damaged recordings below must fail.
    EXPECT_EQ(verify_refusal(steps), "");
}

TEST(Verify, ARecordingVerifiesInOneLineWithNoWindowAndNoSoundDevice) {
    const std::string recording = make_recording();
    const long samples = long(samples_of(recording).size());
    // A display that isn't there and a sound driver that would open a device:
    // --verify uses neither.
    ProgramRun run = verify(recording, {}, {"SDL_VIDEODRIVER=x11", "DISPLAY=:9999", "SDL_AUDIODRIVER=alsa"});
    EXPECT_EQ(run.status, 0) << run.terminal_err;
    // The end line counts as a check too, hence the + 1: 365 / 60 + 1 is 7 checks over 365
    // samples.
    EXPECT_EQ(run.terminal_out, "given.txt: verified: all " + std::to_string(samples / 60 + 1) +
                                    " checks matched, over " + std::to_string(samples) + " samples\n");
    EXPECT_EQ(run.terminal_err, "");
    // Each trace line about audio overwrites the flag, so the last one decides, and with no such
    // line it stays false and the test fails.
    bool dummy_audio = false;
    for (const std::string& line : run.trace_lines())
        if (line.rfind("audio ", 0) == 0) dummy_audio = line.rfind("audio dummy ", 0) == 0;
    EXPECT_TRUE(dummy_audio) << "the sound went to SDL's dummy driver";
    // The screenshot the recording takes is saved as in play.
    EXPECT_FALSE(list_tree(run.dir).empty());

    // Played back, a recording checks nothing and says nothing.
    std::string edited = recording;
    // The newline in front ties the match to the start of a line. The text searched for is 16
    // characters long, so check + 16 is the first digit of the digest.
    const size_t check = edited.find("\ncheck 60 frame ");
    ASSERT_NE(check, std::string::npos);
    // The digit becomes another valid one, so the line still parses and just its value is wrong. A
    // playback that did compare digests would show it in its status or output.
    edited[check + 16] = edited[check + 16] == '0' ? '1' : '0';
    Options replay;
    replay.script = edited;
    ProgramRun played = run_pellorix(replay);
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.terminal_out, "");
    EXPECT_EQ(played.terminal_err, "");
}

TEST(Verify, ACheckDigestIsFnv1aOfTheFramesPixelsAsASnapHoldsThem) {
    // A snap stands where the first check is taken: before the 61st sample.
    std::string script = game_script();
    std::vector<SceCtrlData> samples = samples_of(script);
    // The key is the number of samples played before the snap, so 60 puts it after the 60th
    // sample, the same place as the recording's first check.
    std::map<size_t, std::string> snaps = {{60, "at60.ppm"}};
    Options options;
    options.script = "time " + std::to_string(fixed_time) + "\n" + with_snaps(samples, snaps);
    options.env = {"PELLORIX_RECORD=recording.txt"};
    ProgramRun run = run_pellorix(options);
    ASSERT_EQ(run.status, 0);
    const std::string snap = run.read("at60.ppm");
    const std::string header = "P6\n480 272\n255\n";
    ASSERT_EQ(snap.rfind(header, 0), 0u);
    // The header is 15 bytes and the pixels 480 * 272 * 3 = 391680, one byte for each of red,
    // green and blue, so a whole snap is 391695 bytes.
    ASSERT_EQ(snap.size(), header.size() + 480 * 272 * 3);
    uint64_t hash = 0xcbf29ce484222325ull;
    // FNV-1a takes the xor before the multiplication; the other order is a different hash. The
    // cast matters where char is signed, since a byte of 128 or more would otherwise be
    // sign-extended and change the high bits. The product wraps at 64 bits, as the hash needs.
    for (size_t i = header.size(); i < snap.size(); ++i) hash = (hash ^ uint8_t(snap[i])) * 0x100000001b3ull;
    // Sixteen hex digits and the terminating zero. The format pads with zeros, so a digest with a
    // small value still has the full width written in the recording.
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(hash));
    EXPECT_TRUE(contains(run.read("recording.txt"), std::string("\ncheck 60 frame ") + digest + " rand "))
        << "no check of frame " << digest << " in\n"
        << run.read("recording.txt");
}

TEST(Verify, OneSampleChangedDoesNotVerifyAndNamesTheSampleWhereItDiverged) {
    const std::string recording = make_recording();
    std::vector<std::string> lines = lines_of(recording);
    // The first flight right in the game, now left: the ship stands elsewhere from there on.
    size_t changed = line_starting(lines, "       12 - 255 128");
    // Only the stick's position changes, not the count of 12, so the checks still stand where they
    // say. The file is therefore played and found different, rather than refused as edited.
    lines[changed] = "       12 - 0 128";
    // Samples played before the changed line, summed from the parsed steps: 46 with this script.
    // The first check with a greater count is the earliest that can see the change, which here is
    // the one at 60.
    long before = 0;
    long first_check_after = 0;
    {
        std::vector<ScriptStep> steps;
        ScriptError error;
        ASSERT_TRUE(parse_controller_script(joined(lines), "", steps, error));
        for (const ScriptStep& step : steps) {
            // Steps carry file line numbers that start at 1, while changed is an index from 0.
            if (step.line == int(changed) + 1) break;
            if (step.kind == ScriptStep::samples) before += step.count;
        }
        for (const ScriptStep& step : steps)
            if (step.kind == ScriptStep::check && step.count > before) {
                first_check_after = step.count;
                break;
            }
    }
    ASSERT_GT(first_check_after, 0);
    ProgramRun run = verify(joined(lines));
    EXPECT_EQ(run.status, 1) << run.terminal_err;
    EXPECT_EQ(std::count(run.terminal_out.begin(), run.terminal_out.end(), '\n'), 1) << run.terminal_out;
    // The space and bracket after the number keep a longer number with the same first digits from
    // matching.
    EXPECT_EQ(run.terminal_out.rfind("given.txt: diverged at sample " + std::to_string(first_check_after) + " (", 0),
              0u)
        << "changed after sample " << before << ": " << run.terminal_out;
    EXPECT_TRUE(contains(run.terminal_out, "the frame differs (")) << run.terminal_out;
}

TEST(Verify, EveryDamageGetsItsWordAndStatus) {
    const std::string recording = make_recording();
    const std::vector<std::string> lines = lines_of(recording);
    struct Case {
        const char* what;
        std::string text;
        // 1 when the recording was played and a check differed, 2 when the file was refused before
        // playing. It also tells the loop below which stream to expect the line on.
        int status;
        std::string word;  // in the one line told
    };
    std::vector<Case> cases;

    // Cut after the second check: no end line.
    std::vector<std::string> cut(lines.begin(), lines.begin() + long(line_starting(lines, "check 120 ")) + 3);
    cases.push_back({"truncated", joined(cut), 2, "given.txt is cut short: it has no end line"});
    // Cut in the middle of a line.
    cases.push_back({"cut mid-line", recording.substr(0, recording.size() - 7), 2, "given.txt"});

    // A check's digest edited: the replay no longer matches it there.
    std::vector<std::string> digest = lines;
    size_t at = line_starting(digest, "check 120 frame ");
    // A reference into the vector's own string, so assigning to digit edits the line in place. The
    // new value is still a hex digit, which makes this a mismatch found in play and not a line
    // that can't be parsed.
    char& digit = digest[at][std::string("check 120 frame ").size()];
    digit = digit == 'f' ? 'e' : 'f';
    cases.push_back({"digest edited", joined(digest), 1, "given.txt: diverged at sample 120 (check 2 of "});
    // A check's count edited: it no longer stands where it says.
    std::vector<std::string> count = lines;
    // "check 120" is 9 characters, so the number alone changes and the digests after it stay
    // whole.
    count[at].replace(0, 9, "check 121");
    cases.push_back({"count edited", joined(count), 2,
                     "given.txt line " + std::to_string(at + 1) +
                         " checks sample 121, but it stands after sample 120: the recording was changed"});
    // A check line made unreadable.
    std::vector<std::string> garbled = lines;
    garbled[at] = "check 120 frame nonsense";
    cases.push_back({"check garbled", joined(garbled), 2,
                     "/given.txt:" + std::to_string(at + 1) + ": check takes"});

    // Checks taken out: one, or all but the end line. They come every 60
    // samples by rule, so a missing one is missed.
    std::vector<std::string> one_out = lines;
    // Looked up before the line is erased, so the index holds for lines too, and the command cases
    // below use it there. The check of 180 is looked up after the erase, since it has moved up by
    // one.
    const size_t second = line_starting(one_out, "check 120 ");
    one_out.erase(one_out.begin() + long(second));
    cases.push_back({"one check taken out", joined(one_out), 2,
                     "given.txt line " + std::to_string(line_starting(one_out, "check 180 ") + 1) +
                         " checks sample 180, where the check of sample 120 is due: the recording was changed"});
    std::vector<std::string> all_out;
    for (const std::string& line : lines)
        if (line.rfind("check ", 0) != 0) all_out.push_back(line);
    // The end line is the last one left, so the size of the vector is also its line number.
    cases.push_back({"every check taken out", joined(all_out), 2,
                     "given.txt misses the check of sample 60, before its end line (line " +
                         std::to_string(all_out.size()) + "): the recording was changed"});
    // Lines of a controller script: a recording is data, never commands.
    for (const char* command : {"snap victim.txt", "exit 0", "exit 7"}) {
        std::vector<std::string> commanded = lines;
        // Inserted at index second + 1, right after the check of 120, which is file line second +
        // 2 in the expected message.
        commanded.insert(commanded.begin() + long(second) + 1, command);
        const std::string word = std::string(command).substr(0, 4);
        cases.push_back({command, joined(commanded), 2,
                         "/given.txt:" + std::to_string(second + 2) + ": " + word +
                             " is a controller script's line, never a recording's"});
    }

    // A later format, refused before any of its lines.
    std::vector<std::string> future = lines;
    const std::string later = std::to_string(recording_format + 1), now = std::to_string(recording_format);
    future[1] = "format " + later;
    // No such line is expected to parse, so a message about the format shows that the format was
    // judged before this line was.
    future.insert(future.begin() + 2, "warp 9");
    cases.push_back({"future format", joined(future), 2,
                     "given.txt is a recording of format " + later + ", newer than this Pellorix plays (format " +
                         now + ")"});
    cases.push_back({"empty", "", 2, "given.txt is empty: no recording"});
    cases.push_back({"only comments", "# nothing\n\n", 2, "given.txt is empty: no recording"});
    cases.push_back({"no checks", game_script(), 2, "given.txt holds no checks to verify"});
    // The length is given because the text holds zero bytes: built from the pointer alone, the
    // string would end at the first of them.
    cases.push_back({"a picture", std::string("\x89PNG\r\n\x1a\n\0\0", 10), 2, "bad controller script: "});

    for (const Case& c : cases) {
        ProgramRun run = verify(c.text);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.terminal_out << run.terminal_err;
        // Refusals go to the error stream and results of a played recording to standard output.
        // The stream not used must stay empty, so a script can rely on either one.
        const std::string& told = c.status == 2 ? run.terminal_err : run.terminal_out;
        const std::string& other = c.status == 2 ? run.terminal_out : run.terminal_err;
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << c.what << ": " << told;
        EXPECT_EQ(other, "") << c.what;
        EXPECT_TRUE(contains(told, c.word)) << c.what << ": '" << c.word << "' not in " << told;
        if (c.status == 2) {
            EXPECT_EQ(told.rfind("pellorix: ", 0), 0u) << c.what << ": " << told;
            EXPECT_TRUE(run.trace_lines().empty()) << c.what << ": refused before anything started";
        }
    }
}

TEST(Verify, ALaterFormatIsRefusedAndAnotherVersionPlaysWithOneLineSayingSo) {
    const std::string recording = make_recording();
    std::vector<std::string> lines = lines_of(recording);

    std::vector<std::string> future = lines;
    const std::string later = std::to_string(recording_format + 1), now = std::to_string(recording_format);
    future[1] = "format " + later;
    for (const char* how : {"replay", "controller"}) {
        std::string sandbox = make_sandbox();
        write_file(sandbox + "/future.txt", joined(future));
        Options options;
        // Wrapping the literal in std::string compares the characters; comparing two char pointers
        // would compare addresses.
        if (how == std::string("replay"))
            options.args = {"--replay", "future.txt"};
        else
            options.env = {"PELLORIX_CONTROLLER=future.txt"};
        ProgramRun run = run_in(sandbox, options);
        EXPECT_EQ(run.status, 2) << how;
        EXPECT_TRUE(contains(run.terminal_err, "future.txt is a recording of format " + later +
                                                   ", newer than this Pellorix plays (format " + now +
                                                   "): play it with a later version\n"))
            << how << ": " << run.terminal_err;
        EXPECT_TRUE(run.trace_lines().empty()) << how << ": refused before anything started";
    }

    std::vector<std::string> older = lines;
    // Index 2 is the version line, after the comment and the format. Unlike the format, a
    // different version doesn't stop the replay: it adds the note and the status stays 0.
    older[2] = "version 0.0.9";
    const std::string note = "pellorix: given.txt was recorded by Pellorix 0.0.9; this is Pellorix " PELLORIX_VERSION "\n";
    ProgramRun verified = verify(joined(older));
    EXPECT_EQ(verified.status, 0) << verified.terminal_err;
    EXPECT_EQ(verified.terminal_err, note);
    EXPECT_TRUE(contains(verified.terminal_out, "given.txt: verified: all ")) << verified.terminal_out;

    std::string sandbox = make_sandbox();
    write_file(sandbox + "/given.txt", joined(older));
    ProgramRun played = run_in(sandbox, {.env = {"PELLORIX_CONTROLLER=given.txt"}});
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.terminal_err, note);

    // Today's recordings with no format line, the demo among them, still play.
    ProgramRun demo = run_pellorix({.env = {"PELLORIX_CONTROLLER=" PELLORIX_SOURCE_DIR "/demo/demo.txt"},
                                    .timeout_seconds = 120});
    EXPECT_EQ(demo.status, 0);
    EXPECT_EQ(demo.terminal_err, "");
}

TEST(Verify, WithRecordItRecordsTheReplayAnewWithTheChecksOfTheGameAsItPlaysNow) {
    const std::string recording = make_recording();
    ProgramRun same = verify(recording, {"--record", "again.txt"});
    EXPECT_EQ(same.status, 0) << same.terminal_err;
    // Compared byte for byte, so the header lines, the samples and the digests must all come out
    // the same.
    EXPECT_EQ(same.read("again.txt"), recording) << "unpaced, the game plays as it did";

    // A recording whose game moved: recorded anew, it verifies, with the same samples.
    std::vector<std::string> lines = lines_of(recording);
    lines[line_starting(lines, "       12 - 255 128")] = "       12 - 0 128";
    ProgramRun moved = verify(joined(lines), {"--record", "again.txt"});
    // The old checks fail, yet the new recording is still written in full. Its checks come from
    // the game as played with the changed sample line, so it verifies in the next step.
    EXPECT_EQ(moved.status, 1);
    const std::string anew = moved.read("again.txt");
    EXPECT_EQ(samples_of(anew).size(), samples_of(recording).size());
    ProgramRun again = verify(anew);
    EXPECT_EQ(again.status, 0) << again.terminal_out << again.terminal_err;
}

TEST(Verify, VerifyAndReplayTogetherAreRefused) {
    ProgramRun run = run_pellorix({.args = {"--verify", "a.txt", "--replay", "b.txt"}});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(contains(run.terminal_err, "--verify and --replay")) << run.terminal_err;
    ProgramRun missing = run_pellorix({.args = {"--verify", "no-such-recording.txt"}});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(contains(missing.terminal_err, "no-such-recording.txt: can't be read")) << missing.terminal_err;
    ProgramRun bare = run_pellorix({.args = {"--verify"}});
    EXPECT_EQ(bare.status, 2);
    EXPECT_TRUE(contains(bare.terminal_err, "--verify needs a file")) << bare.terminal_err;
}

TEST(Verify, ARecordingsSnapOrExitIsRefusedByEveryReaderButTheControllerScript) {
    std::vector<std::string> lines = lines_of(make_recording());
    lines.insert(lines.begin() + long(line_starting(lines, "check 60 ")) + 1, "snap victim.txt");
    // The file exists before the run with known text, so a snap that was carried out would be seen
    // as a change to it.
    const std::string victim = "the player's own file\n";
    for (const char* how : {"verify", "replay", "controller"}) {
        std::string sandbox = make_sandbox();
        write_file(sandbox + "/given.txt", joined(lines));
        write_file(sandbox + "/victim.txt", victim);
        Options options;
        if (how == std::string("controller"))
            options.env = {"PELLORIX_CONTROLLER=given.txt"};
        else
            options.args = {std::string("--") + how, "given.txt"};
        ProgramRun run = run_in(sandbox, options);
        if (how == std::string("controller")) {
            // The test seam's scripts snap: that is what they are for.
            EXPECT_EQ(run.status, 0) << run.terminal_err;
            EXPECT_NE(run.read("victim.txt"), victim);
            continue;
        }
        EXPECT_EQ(run.status, 2) << how;
        EXPECT_TRUE(contains(run.terminal_err, "given.txt:" + std::to_string(line_starting(lines, "snap ") + 1) +
                                                   ": snap is a controller script's line, never a recording's"))
            << how << ": " << run.terminal_err;
        EXPECT_EQ(run.terminal_out, "") << how;
        EXPECT_EQ(run.read("victim.txt"), victim) << how;
        EXPECT_TRUE(run.trace_lines().empty()) << how << ": refused before anything started";
    }
}

TEST(Verify, ARecordingOfOneCheckSaysCheckInTheSingular) {
    const std::string recording = make_recording("time 1712345678\n20 -\n1 SELECT\n");
    // 20 + 1 samples are fewer than 60, so no regular check is due and the end line is the single
    // one: 21 / 60 + 1 is 1.
    ProgramRun run = verify(recording);
    EXPECT_EQ(run.status, 0) << run.terminal_err;
    EXPECT_EQ(run.terminal_out, "given.txt: verified: its 1 check matched, over 21 samples\n");
}

TEST(Verify, AFrameThatDiffersBetweenTwoChecksFailsAtTheCheckAfterIt) {
    // Into a game, then the ship left alone; the other game fires one shot
    // up a little after the check at 120, which flies off the screen well
    // before the check at 180: the frames at every check are alike.
    const std::string start = "time " + std::to_string(fixed_time) + "\n1 -\n1 CROSS\n1 -\n1 CROSS\n116 -\n";
    // The start takes 1 + 1 + 1 + 1 + 116 = 120 samples, so both games part just after the check
    // at 120. The rest is 180 + 1 here and 5 + 1 + 174 + 1 below, 181 each, which keeps the checks
    // of both at the same places.
    const std::string still = make_recording(start + "180 -\n1 SELECT\n");
    const std::string fired = make_recording(start + "5 -\n1 TRIANGLE\n174 -\n1 SELECT\n");
    // The fired game's samples under the still game's checks.
    std::vector<std::string> checks, samples, edited;
    for (const std::string& line : lines_of(still))
        if (line.rfind("check ", 0) == 0 || line.rfind("end ", 0) == 0) checks.push_back(line);
    long counted = 0;
    size_t next_check = 0;
    // Replaces the fired game's checks and end line one for one, in order, with the still game's,
    // and keeps its other lines. Summing the leading counts confirms that no sample line was lost:
    // 120 + 181 is 301.
    for (const std::string& line : lines_of(fired)) {
        if (line.rfind("check ", 0) == 0 || line.rfind("end ", 0) == 0) {
            ASSERT_LT(next_check, checks.size());
            edited.push_back(checks[next_check++]);
            continue;
        }
        edited.push_back(line);
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[line.find_first_not_of(' ')])))
            counted += std::stol(line);
    }
    ASSERT_EQ(next_check, checks.size()) << "both games have their checks at the same samples";
    ASSERT_EQ(counted, 301);

    ProgramRun run = verify(joined(edited));
    EXPECT_EQ(run.status, 1) << run.terminal_out << run.terminal_err;
    // Of the 6 checks, five come at 60 to 300 and one at the end, so 180 is the third. The shot
    // comes after 125 samples, between the second and the third.
    EXPECT_TRUE(contains(run.terminal_out, "given.txt: diverged at sample 180 (check 3 of 6): a frame shown since "
                                           "the check before differs"))
        << run.terminal_out;
    EXPECT_FALSE(contains(run.terminal_out, "the frame differs")) << "the frame at the check is the same";
    EXPECT_FALSE(contains(run.terminal_out, "random")) << run.terminal_out;
    // The still recording verifies with its own samples, so the failure above comes from the shot
    // and not from the checks.
    EXPECT_EQ(verify(still).status, 0);
}
