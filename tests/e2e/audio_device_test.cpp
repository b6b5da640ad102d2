// The trace's one line on the sound device as opened: the driver SDL chose,
// the rate, the channels and the buffer the mixer was given; the player's one
// line when none opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

using namespace test_support;

namespace {
std::vector<std::string> audio_lines(const std::vector<std::string>& trace) {
    std::vector<std::string> found;
    for (const std::string& line : trace)
        if (line.rfind("audio ", 0) == 0) found.push_back(line);
    return found;
}

struct DriverCase {
    const char* driver;
    bool disk;
};

class AudioDevice : public ::testing::TestWithParam<DriverCase> {};

TEST_P(AudioDevice, OneLineNamesTheDriverAndTheBufferOpened) {
    const DriverCase c = GetParam();
    ProgramRun run = run_pellorix(
        {.script = "1 -\n1 SELECT\n", .env = {std::string("SDL_AUDIODRIVER=") + c.driver}, .disk_audio = c.disk});
    ASSERT_EQ(run.status, 0);
    std::vector<std::string> trace = run.trace_lines();
    std::vector<std::string> lines = audio_lines(trace);
    ASSERT_EQ(lines.size(), 1u) << "one line, when the mixer opens the device";
    std::istringstream fields(lines[0]);
    std::string word, driver;
    int rate = 0, channels = 0, samples = 0;
    fields >> word >> driver >> rate >> channels >> samples;
    EXPECT_EQ(driver, c.driver);
    // What the game asks for, which these drivers give as it is.
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(samples, 1024);
    // Written when the title menu opens the device: before the pad is set up.
    auto at = std::find(trace.begin(), trace.end(), lines[0]);
    auto pad = std::find(trace.begin(), trace.end(), "sceCtrlSetSamplingCycle 0");
    EXPECT_LT(at, pad);
    EXPECT_EQ(run.read("stderr.txt").find("pellorix:"), std::string::npos) << run.read("stderr.txt");
}

INSTANTIATE_TEST_SUITE_P(Drivers, AudioDevice, ::testing::Values(DriverCase{"dummy", false}, DriverCase{"disk", true}),
                         [](const auto& info) { return std::string(info.param.driver); });

// No sound device at all: the game plays on, a whole game, the trace names
// none, and stderr.txt says in one line that the game plays without sound;
// the sounds that then can't load are not told of one by one.
TEST(AudioDevice, NoLineWhenNoDeviceOpens) {
    ProgramRun run = run_pellorix({.script = "1 -\n1 CROSS\n3 -\n1 CROSS\n20 -\n1 SQUARE\n5 -\n1 SELECT\n",
                                   .env = {"SDL_AUDIODRIVER=no_such_driver"}});
    ASSERT_EQ(run.status, 0);
    std::vector<std::string> trace = run.trace_lines();
    EXPECT_TRUE(audio_lines(trace).empty());
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "sceKernelExitGame");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "scePowerSetClockFrequency 333 333 166"), 2) << "no game played";
    // One line, with SDL's reason in brackets.
    const std::string said = run.read("stderr.txt");
    EXPECT_EQ(said.rfind("pellorix: no sound device (", 0), 0u) << said;
    const std::string end = "): the game plays without sound\n";
    EXPECT_TRUE(said.size() > end.size() && said.compare(said.size() - end.size(), end.size(), end) == 0) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(run.terminal_err, "");
}
}  // namespace
