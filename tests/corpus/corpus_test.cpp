// The corpus of recordings made by playing (tests/recordings/): every one
// verifies, each a test of its own named after it, so that a change that
// moves any frame fails here naming the recording and the sample; and the
// corpus holds what it must.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/seams/controller_script.h"
#include "tests/support/run_program.h"

using namespace test_support;

namespace {

const std::string corpus = PELLORIX_SOURCE_DIR "/tests/recordings";

std::vector<std::string> recordings() {
    std::vector<std::string> names;
    if (DIR* dir = opendir(corpus.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<ScriptStep> steps_of(const std::string& name) {
    std::vector<ScriptStep> steps;
    std::string message;
    EXPECT_TRUE(load_controller_script(corpus + "/" + name, corpus, steps, message)) << message;
    return steps;
}

long samples_in(const std::vector<ScriptStep>& steps) {
    long samples = 0;
    for (const ScriptStep& step : steps)
        if (step.kind == ScriptStep::samples) samples += step.count;
    return samples;
}

// One recording, named by PELLORIX_CORPUS_RECORDING: CMake gives each of the
// corpus a test of its own, Corpus.NAME.
TEST(Corpus, Verifies) {
    const char* path = std::getenv("PELLORIX_CORPUS_RECORDING");
    if (!path) GTEST_SKIP() << "run as Corpus.NAME, one test a recording of tests/recordings/";
    const std::string file = path;
    const std::string name = file.substr(file.rfind('/') + 1);
    const std::vector<ScriptStep> steps = steps_of(name);
    EXPECT_EQ(script_format(steps), recording_format) << name << " is a recording of this format";
    ASSERT_EQ(verify_refusal(steps), "") << name;
    // In a sandbox: the screenshots it takes are saved beside the program.
    Options options;
    options.args = {"--verify", file};
    options.timeout_seconds = 900;
    ProgramRun run = run_pellorix(options);
    EXPECT_EQ(run.status, 0) << run.terminal_out << run.terminal_err;
    EXPECT_EQ(run.terminal_out.rfind(file + ": verified: all ", 0), 0u) << run.terminal_out;
}

TEST(CorpusSize, SixRecordingsOrMoreOfTenMinutesOfPlayOrMoreInAll) {
    const std::vector<std::string> names = recordings();
    EXPECT_GE(names.size(), 6u);
    long samples = 0, longest = 0;
    for (const std::string& name : names) {
        const long in_it = samples_in(steps_of(name));
        samples += in_it;
        longest = std::max(longest, in_it);
    }
    EXPECT_GE(samples, 10 * 60 * 60) << "samples in all: " << samples;
    EXPECT_GE(longest, 3 * 60 * 60) << "a long game among them: the longest has " << longest << " samples";
}

// Between them, the recordings press every button a game and the menus use:
// every shot direction, the pause, screenshots, the menus' moves, SELECT.
TEST(CorpusSize, EveryButtonOfThePlayIsPressed) {
    uint32_t pressed = 0;
    for (const std::string& name : recordings())
        for (const ScriptStep& step : steps_of(name))
            if (step.kind == ScriptStep::samples) pressed |= step.buttons;
    const struct {
        const char* name;
        uint32_t button;
    } wanted[] = {{"TRIANGLE", PSP_CTRL_TRIANGLE}, {"CROSS", PSP_CTRL_CROSS}, {"SQUARE", PSP_CTRL_SQUARE},
                  {"CIRCLE", PSP_CTRL_CIRCLE},     {"START", PSP_CTRL_START}, {"UP", PSP_CTRL_UP},
                  {"DOWN", PSP_CTRL_DOWN},         {"LEFT", PSP_CTRL_LEFT},   {"RIGHT", PSP_CTRL_RIGHT},
                  {"SELECT", PSP_CTRL_SELECT}};
    for (const auto& w : wanted) EXPECT_TRUE(pressed & w.button) << "no recording presses " << w.name;
}

}  // namespace

namespace {
// A recording of format 2, made before checks held the frames shown: it
// still plays and verifies as it did, by the frame and random numbers at
// each check.
TEST(EarlierFormat, AFormatTwoRecordingStillVerifies) {
    const std::string file = PELLORIX_SOURCE_DIR "/tests/corpus/format2_worlds.txt";
    std::vector<ScriptStep> steps;
    std::string message;
    ASSERT_TRUE(load_controller_script(file, "", steps, message)) << message;
    EXPECT_EQ(script_format(steps), 2);
    Options options;
    options.args = {"--verify", file};
    options.timeout_seconds = 900;
    ProgramRun run = run_pellorix(options);
    EXPECT_EQ(run.status, 0) << run.terminal_out << run.terminal_err;
    EXPECT_EQ(run.terminal_out.rfind(file + ": verified: all 41 checks matched", 0), 0u) << run.terminal_out;
}
}  // namespace
