// Captures that can't be written: each returns, and leaves neither a file nor
// an open descriptor nor memory behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "screenshot/screenshot_writer.h"
#include "tests/support/run_program.h"
#include "tests/unit/screenshot_fixture.h"

namespace {

using shot_test::frame;
using shot_test::scratch_dir;

// Pixels zlib can't shrink, so the file outgrows any stdio buffer.
const std::vector<uint8_t>& noise() {
    // Built on first use and then shared, so the pointers handed to captures stay valid for the
    // whole run. The generator starts from a fixed value, which makes the picture the same every
    // time; it must not be 0, as shifts and xors would then give zeros for ever.
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(512 * 272 * 4);
        uint32_t s = 2463534242u;
        for (auto& byte : b) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            byte = uint8_t(s);
        }
        return b;
    }();
    return bytes;
}

// The opposite of noise(): one repeated byte shrinks so far that the whole file waits in stdio's
// buffer until it is flushed.
const std::vector<uint8_t> flat(512 * 272 * 4, 0x80);

// lstat looks at the name itself and not at what it points to, so a dangling link counts as
// existing. The link tests below depend on that.
bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The frame goes through the global that query_reported reads, so it has to be set before the
// call. The pixels are not copied here and must outlive the capture.
shot_result capture(const std::string& path, const frame& f) {
    shot_test::reported = f;
    return write_screenshot(path.c_str(), shot_test::query_reported);
}

// Files stop growing at `bytes` for the life of this object, as on a full
// medium: writes past it fail instead of raising SIGXFSZ.
struct file_size_limit {
    rlimit saved{};
    void (*saved_handler)(int);
    // The signal is ignored before the limit is lowered, so there is no moment when a write could
    // end the process.
    explicit file_size_limit(rlim_t bytes) : saved_handler(signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &saved);
        // Only the soft limit is lowered. The hard one stays as it was, because without it an
        // ordinary user could not raise the limit again in the destructor.
        rlimit small{bytes, saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    // Undone in reverse: the limit is lifted while the signal is still ignored.
    ~file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, saved_handler);
    }
};

// Standard error sent to a file for the life of this object.
struct stderr_to {
    int saved;
    // The old target is kept as a duplicate descriptor. Flushing first sends text already buffered
    // to that target, and closing fd is harmless because descriptor 2 now refers to the same open
    // file.
    explicit stderr_to(const std::string& path) : saved(dup(2)) {
        std::fflush(stderr);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        close(fd);
    }
    // Flushed before switching back, or text written during this object's life could end up on the
    // real standard error.
    ~stderr_to() {
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
    }
};

TEST(ScreenshotFailures, FileThatCantBeCreatedLeavesNothingAndAsksNothing) {
    scratch_dir dir;
    test_support::write_file(dir.file("plain"), "not a directory");
    mkdir(dir.file("locked").c_str(), 0555);
    // root writes through permission bits: then only the other two cases apply.
    bool locked_holds = std::fopen(dir.file("locked/probe").c_str(), "wb") == nullptr;
    if (!locked_holds) {
        std::remove(dir.file("locked/probe").c_str());
        std::printf("[   NOTE   ] running as a user that writes through mode 0555; that case is left out\n");
    }
    std::vector<std::string> paths = {dir.file("missing/shot.png"), dir.file("plain/shot.png")};
    if (locked_holds) paths.push_back(dir.file("locked/shot.png"));

    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        shot_test::queries = 0;
        capture(path, {0, flat.data(), 512, 3});
        EXPECT_FALSE(exists(path));
        // No query means that the file is opened before the frame is asked for, so a path that
        // can't be opened costs no frame.
        EXPECT_EQ(shot_test::queries, 0);
    }
}

TEST(ScreenshotFailures, FrameQueryThatFailsLeavesNoFile) {
    const frame failed[] = {
        {-1, flat.data(), 512, 3},  // nothing is being shown
        {0, nullptr, 512, 3},       // no buffer to read
        {0, flat.data(), 479, 0},   // rows narrower than the picture
    };
    for (const frame& f : failed) {
        SCOPED_TRACE("result " + std::to_string(f.result) + ", width " + std::to_string(f.width));
        scratch_dir dir;
        std::string path = dir.file("screenshot.5.png");
        // The listing below must be empty, which is stricter than asking for the final name alone:
        // it would show a temporary file left behind too.
        EXPECT_EQ(capture(path, f), shot_result::failed);
        EXPECT_TRUE(dir.names().empty());
    }
}

TEST(ScreenshotFailures, FullMediumLeavesNoFileAndLibpngSaysWhy) {
    struct medium_case {
        const char* what;
        const std::vector<uint8_t>* pixels;
        rlim_t room;          // bytes the medium takes
        bool libpng_notices;  // the data outgrows stdio's buffer while libpng writes
    };
    // The room is chosen against stdio's buffer. Noise passes 64 KiB while libpng is still
    // writing, so libpng reports the error. The flat picture exceeds its 100 bytes only when the
    // buffer is flushed after libpng has finished, so the capture has to notice that failure
    // itself.
    const medium_case cases[] = {
        {"noise: libpng's write fails", &noise(), 64 * 1024, true},
        {"flat: only the last flush fails", &flat, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        std::string path = dir.file("screenshot.3.png");
        shot_result result;
        {
            // The inner block ends both objects before the results are read. The limit, made last,
            // goes first, and the log is complete once standard error is back.
            stderr_to log(dir.file("stderr.txt"));
            file_size_limit full(c.room);
            result = capture(path, {0, c.pixels->data(), 512, 3});
        }
        EXPECT_EQ(result, shot_result::failed);
        EXPECT_FALSE(exists(path));
        std::string said = test_support::read_file(dir.file("stderr.txt"));
        EXPECT_EQ(said.find("libpng error") != std::string::npos, c.libpng_notices) << said;
    }
}

TEST(ScreenshotFailures, ANameTakenIsLeftAsItWasAndTheFrameIsNotAskedFor) {
    scratch_dir dir;
    const std::string kept = dir.file("screenshot.5.png");
    test_support::write_file(kept, "an earlier picture");
    // A directory under the name counts as taken just as a file does.
    mkdir(dir.file("screenshot.6.png").c_str(), 0755);
    for (const std::string& path : {kept, dir.file("screenshot.6.png")}) {
        SCOPED_TRACE(path);
        shot_test::queries = 0;
        EXPECT_EQ(capture(path, {0, flat.data(), 512, 3}), shot_result::name_taken);
        EXPECT_EQ(shot_test::queries, 0);
    }
    EXPECT_EQ(test_support::read_file(kept), "an earlier picture");
    EXPECT_EQ(dir.names().size(), 2u);
}

TEST(ScreenshotFailures, FileSizeLimitMidFileLeavesNoFile) {
    constexpr rlim_t limit = 64 * 1024;
    scratch_dir dir;
    std::string path = dir.file("screenshot.8.png");
    // Captured once without a limit, to prove that this picture really is larger than 64 KiB;
    // otherwise the second capture could succeed and show nothing. The file is then removed, as
    // its name would count as taken.
    capture(path, {0, noise().data(), 512, 3});
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    ASSERT_GT(rlim_t(st.st_size), limit) << "the picture must outgrow the limit";
    std::remove(path.c_str());

    // The limit is set in a child because the hard limit is lowered too, and an ordinary process
    // can't raise that again.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        rlimit small{limit, limit};
        signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(3);
        capture(path, {0, noise().data(), 512, 3});
        // _exit skips destructors: the child's copy of dir would otherwise delete the directory
        // that the parent is about to look into. The 3 above tells a limit that could not be set
        // from a capture that came back.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(dir.names().empty());
}

TEST(ScreenshotFailures, ThousandFailedCapturesLeaveNothingBehind) {
    scratch_dir dir;
    std::string full = dir.file("screenshot.1.png");
    std::string unopenable = dir.file("missing/screenshot.2.png");
    std::string unshown = dir.file("screenshot.3.png");
    std::string taken = dir.file("screenshot.4.png");
    test_support::write_file(taken, "kept");
    // One round makes four captures, each stopped at a different point, so 250 rounds make the
    // thousand. The 16 KiB limit stops the noise picture.
    auto one_of_each = [&](int n) {
        file_size_limit medium(16 * 1024);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(capture(full, {0, noise().data(), 512, 3}), shot_result::failed);
            capture(unopenable, {0, flat.data(), 512, 3});
            capture(unshown, {-1, flat.data(), 512, 3});
            EXPECT_EQ(capture(taken, {0, flat.data(), 512, 3}), shot_result::name_taken);
        }
    };
    // Counted before standard error is redirected and compared after it is restored, so the
    // duplicate that stderr_to holds is in neither count.
    int descriptors = shot_test::open_descriptors();
    {
        stderr_to quiet("/dev/null");
        one_of_each(1);  // whatever stdio and libpng set up once is not a leak
        // Taken after the first round, so that only what the later rounds add is measured.
        long in_use = long(mallinfo2().uordblks);
        one_of_each(250);
        long grown = long(mallinfo2().uordblks) - in_use;
        // One lost row buffer a capture would already be 360 KiB.
        EXPECT_LT(grown, 16 * 1024) << "bytes still allocated after 1000 failed captures";
    }
    EXPECT_EQ(shot_test::open_descriptors(), descriptors);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"screenshot.4.png"});
    EXPECT_EQ(test_support::read_file(taken), "kept");
}

// Seen from the frame query, called as the picture is being written.
std::string watched;
// Both start out as the opposite of what the test expects, so a query that is never called fails
// the test.
bool final_there_mid_write = true, temporary_there_mid_write = false;
int query_watching(void** start, int* width, int* format, int sync) {
    final_there_mid_write = exists(watched);
    temporary_there_mid_write = exists(screenshot_temporary_name(watched.c_str()));
    return shot_test::query_reported(start, width, format, sync);
}

TEST(ScreenshotWholeOrAbsent, NoFileStandsUnderItsNameUntilItIsWhole) {
    scratch_dir dir;
    watched = dir.file("screenshot.7.png");
    shot_test::reported = {0, flat.data(), 512, 3};
    // Called directly because capture always passes query_reported, while this test needs the
    // query that looks at the directory. That is why reported is filled in by hand above.
    ASSERT_EQ(write_screenshot(watched.c_str(), query_watching), shot_result::written);
    EXPECT_FALSE(final_there_mid_write) << "a killed game would leave half a picture under its name";
    EXPECT_TRUE(temporary_there_mid_write);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"screenshot.7.png"}) << "the temporary file is gone";
    const std::string png = test_support::read_file(watched);
    // A PNG ends with a chunk's four-letter type and its four-byte checksum, so the type starts
    // eight bytes from the end. IEND there means that the picture was finished.
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
    // The page lists screenshot.N.png alone: the temporary name is none of them.
    const std::string temporary = screenshot_temporary_name(watched.c_str());
    EXPECT_EQ(temporary.rfind(dir.path + "/.", 0), 0u) << temporary;
    EXPECT_EQ(temporary.find(".png"), std::string::npos) << temporary;
}

// A link waits at the temporary name, pointing to another file. Opening it for writing in the
// usual way would overwrite that file; the capture must succeed, leave the file as it was and
// clear the link away.
TEST(ScreenshotWholeOrAbsent, ALeftoverOrALinkAtTheTemporaryNameIsNotWrittenThrough) {
    scratch_dir dir;
    const std::string path = dir.file("screenshot.2.png");
    const std::string temporary = screenshot_temporary_name(path.c_str());
    test_support::write_file(dir.file("victim"), "the player's");
    ASSERT_EQ(symlink(dir.file("victim").c_str(), temporary.c_str()), 0);
    EXPECT_EQ(capture(path, {0, flat.data(), 512, 3}), shot_result::written);
    EXPECT_EQ(test_support::read_file(dir.file("victim")), "the player's");
    EXPECT_FALSE(exists(temporary));
    // A dangling link under the name itself is a name taken.
    const std::string dangling = dir.file("screenshot.3.png");
    ASSERT_EQ(symlink(dir.file("nowhere").c_str(), dangling.c_str()), 0);
    EXPECT_EQ(capture(dangling, {0, flat.data(), 512, 3}), shot_result::name_taken);
    // Had the dangling link been followed, the file it points to would have been created.
    EXPECT_FALSE(exists(dir.file("nowhere")));
}

TEST(ScreenshotWholeOrAbsent, AFailureSaysWhy) {
    scratch_dir dir;
    EXPECT_EQ(capture(dir.file("missing/screenshot.1.png"), {0, flat.data(), 512, 3}), shot_result::failed);
    EXPECT_EQ(screenshot_failure(), "No such file or directory");
    // The second failure must replace the first one's reason, so each is read straight after its
    // capture.
    EXPECT_EQ(capture(dir.file("screenshot.1.png"), {-1, flat.data(), 512, 3}), shot_result::failed);
    EXPECT_EQ(screenshot_failure(), "no frame shown to capture");
    EXPECT_TRUE(dir.names().empty());
}

}  // namespace
