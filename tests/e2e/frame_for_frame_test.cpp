// A fixed run, frame for frame, against frames kept from an earlier build:
// faster drawing, presenting or capturing must not change a pixel.
//
// reference_run.txt is the controller script; reference_frames.txt holds the
// FNV-1a 64 hash of the 480 x 272 RGB of every frame shown, one per sample
// the run takes, and of the screenshot's pixels. To make the reference anew
// from the build under test (only when a change of the pictures is meant):
//   PELLORIX_WRITE_REFERENCE=1 build/tests/e2e_tests --gtest_filter='FrameForFrame.*'
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

using namespace test_support;

namespace {

const std::string script_path = std::string(PELLORIX_SOURCE_DIR) + "/tests/e2e/reference_run.txt";
const std::string reference_path = std::string(PELLORIX_SOURCE_DIR) + "/tests/e2e/reference_frames.txt";

uint64_t fnv1a64(const std::vector<uint8_t>& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string frame_name(size_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%04zu.ppm", n);
    return name;
}

// The script with a snap before every sample, and a last one after the last
// sample's frame; with, for each snap, the script line of the sample after it.
struct Expanded {
    std::string script;
    std::vector<int> line_of_snap;
};

Expanded with_snaps(const std::string& text) {
    Expanded e;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;) words.push_back(w);
        if (words.empty() || words[0][0] == '#') continue;
        if (words[0] == "time") {
            e.script += line + "\n";
            continue;
        }
        // COUNT BUTTONS [LX LY]: the same sample COUNT times, one a line.
        char* end = nullptr;
        long count = std::strtol(words[0].c_str(), &end, 10);
        if (*end != '\0' || count < 1) {
            ADD_FAILURE() << "reference_run.txt:" << number << ": only samples and a time line belong here";
            return Expanded{};
        }
        std::string sample = "1";
        for (size_t w = 1; w < words.size(); ++w) sample += " " + words[w];
        for (long k = 0; k < count; ++k) {
            e.script += "snap " + frame_name(e.line_of_snap.size()) + "\n" + sample + "\n";
            e.line_of_snap.push_back(number);
        }
    }
    e.script += "snap " + frame_name(e.line_of_snap.size()) + "\n";
    e.line_of_snap.push_back(0);
    return e;
}

std::vector<std::string> screenshots_in(const std::string& dir) {
    std::vector<std::string> found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            std::string name = entry->d_name;
            if (name.rfind("screenshot.", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".png")
                found.push_back(name);
        }
        closedir(d);
    }
    return found;
}

struct Reference {
    std::vector<uint64_t> frames;
    std::vector<uint64_t> screenshots;
};

Reference read_reference(const std::string& text) {
    Reference r;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        char kind[16];
        unsigned long long hash = 0;
        if (line.empty() || line[0] == '#') continue;
        if (std::sscanf(line.c_str(), "%15s %*u %llx", kind, &hash) != 2) continue;
        (std::string(kind) == "frame" ? r.frames : r.screenshots).push_back(hash);
    }
    return r;
}

std::string reference_text(const Reference& r) {
    std::string text =
        "# FNV-1a 64 of the 480 x 272 RGB of every frame of reference_run.txt, in the\n"
        "# order shown, then of each screenshot's pixels (frame_for_frame_test.cpp).\n";
    char line[64];
    for (size_t i = 0; i < r.frames.size(); ++i) {
        std::snprintf(line, sizeof line, "frame %zu %016" PRIx64 "\n", i, r.frames[i]);
        text += line;
    }
    for (size_t i = 0; i < r.screenshots.size(); ++i) {
        std::snprintf(line, sizeof line, "screenshot %zu %016" PRIx64 "\n", i, r.screenshots[i]);
        text += line;
    }
    return text;
}

TEST(FrameForFrame, EveryFrameOfTheReferenceRunIsAsBefore) {
    std::string text = read_file(script_path);
    ASSERT_FALSE(text.empty()) << script_path;
    Expanded e = with_snaps(text);
    ASSERT_FALSE(e.line_of_snap.empty());

    Options options;
    options.script = e.script;
    options.timeout_seconds = 120;
    ProgramRun run = run_pellorix(options);
    ASSERT_EQ(run.status, 0) << run.terminal_err;

    Reference seen;
    for (size_t i = 0; i < e.line_of_snap.size(); ++i) {
        Image frame = read_ppm(run.path(frame_name(i)));
        ASSERT_EQ(frame.width, 480) << frame_name(i) << " missing";
        seen.frames.push_back(fnv1a64(frame.rgb));
    }
    for (const std::string& name : screenshots_in(run.dir)) {
        Image shot = read_png(run.path(name));
        ASSERT_EQ(shot.width, 480) << name;
        seen.screenshots.push_back(fnv1a64(shot.rgb));
    }

    if (getenv("PELLORIX_WRITE_REFERENCE")) {
        write_file(reference_path, reference_text(seen));
        GTEST_SKIP() << "wrote " << reference_path << " (" << seen.frames.size() << " frames)";
    }

    Reference expected = read_reference(read_file(reference_path));
    ASSERT_EQ(seen.frames.size(), expected.frames.size()) << "frames in the run";
    int wrong = 0;
    for (size_t i = 0; i < seen.frames.size(); ++i)
        if (seen.frames[i] != expected.frames[i] && ++wrong <= 5)
            ADD_FAILURE() << "frame " << i << " (" << run.path(frame_name(i)) << "), shown before the sample of line "
                          << e.line_of_snap[i] << ", differs from the reference";
    EXPECT_EQ(wrong, 0) << "frames differing, of " << seen.frames.size();
    ASSERT_EQ(seen.screenshots.size(), 1u);
    EXPECT_EQ(seen.screenshots, expected.screenshots) << "the screenshot's pixels";

    // The frames are large: keep them only to look at when something differs.
    if (!HasFailure())
        for (size_t i = 0; i < e.line_of_snap.size(); ++i) unlink(run.path(frame_name(i)).c_str());
}

}  // namespace
