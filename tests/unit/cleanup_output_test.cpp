/*
 * Runs the clean-up of the two redirected log files in a forked child and judges it by what the
 * child leaves on disk. Each case gets a sandbox folder: the child redirects its streams there,
 * writes, cleans up and exits, and the parent then looks for stdout.txt and stderr.txt. The
 * child's exit status carries failures that only it can see, such as a late write that did not
 * work.
 */
#include "startup/cleanup_output.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/run_program.h"

namespace {
struct Log {
    // When false, the stream is sent to another file and the log of the usual name is removed, so
    // the clean-up has to cope with its absence.
    bool present;
    std::string text;  // written through the redirected stream
};

// Where a descriptor of this process leads.
std::string target_of(int fd) {
    char path[4096];
    // readlink adds no terminating NUL, so the string is built from the returned length. A failure
    // gives an empty string, which matches no path.
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : "";
}

// Exit statuses of the child when a late write found its stream unusable.
constexpr int late_write_failed = 20, not_on_dev_null = 21;

// In a child of its own, as the redirected streams are closed for good. With
// late_writes, both streams are written after the clean-up, as SDL_Quit and the
// run-time's destructors may do.
void run_cleanup(const std::string& dir, const Log& out, const Log& err, bool late_writes = false) {
    pid_t pid = fork();
    // The child leaves through _exit, which neither flushes stdio nor runs the test program's exit
    // handlers. Text still buffered therefore reaches the log only if cleanup_output() flushes or
    // closes the stream.
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(10);
        std::freopen(out.present ? stdout_file : "elsewhere.out", "w", stdout);
        std::freopen(err.present ? stderr_file : "elsewhere.err", "w", stderr);
        std::fputs(out.text.c_str(), stdout);
        std::fwrite(err.text.data(), 1, err.text.size(), stderr);
        if (!out.present) std::remove(stdout_file);
        if (!err.present) std::remove(stderr_file);
        cleanup_output();
        if (late_writes) {
            if (target_of(fileno(stdout)) != "/dev/null" || target_of(fileno(stderr)) != "/dev/null")
                _exit(not_on_dev_null);
            // fputs may only fill the buffer; the flush makes the write reach the descriptor,
            // where an unusable one would show.
            if (std::fputs("late line\n", stdout) == EOF || std::fflush(stdout) != 0) _exit(late_write_failed);
            if (std::fprintf(stderr, "late warning\n") < 0) _exit(late_write_failed);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status, so this is asked first. A failed assertion
    // here leaves only this helper, and the caller goes on to check the files.
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 0);
}
}  // namespace

TEST(CleanupOutput, DeletesOnlyTheLogsThatStayedEmpty) {
    struct Case {
        const char* what;
        Log out, err;
        bool out_kept, err_kept;
    };
    // Byte 0xFF stored in a signed char equals EOF, so a check that confuses the two would take
    // that log for an empty one and delete it.
    const Case cases[] = {
        {"nothing printed", {true, ""}, {true, ""}, false, false},
        {"a warning on stderr", {true, ""}, {true, "libpng warning: x\n"}, false, true},
        {"a line on stdout", {true, "hello\n"}, {true, ""}, true, false},
        {"only byte 0xFF", {true, "\xFF"}, {true, ""}, true, false},
        {"stdout.txt missing", {false, ""}, {true, ""}, false, false},
        {"stdout.txt missing, stderr kept", {false, ""}, {true, "e"}, false, true},
        {"stderr.txt missing", {true, ""}, {false, ""}, false, false},
    };
    for (const auto& c : cases) {
        std::string dir = test_support::make_sandbox();
        run_cleanup(dir, c.out, c.err);
        EXPECT_EQ(test_support::file_exists(dir + "/stdout.txt"), c.out_kept) << c.what;
        EXPECT_EQ(test_support::file_exists(dir + "/stderr.txt"), c.err_kept) << c.what;
        if (c.err_kept) {
            EXPECT_EQ(test_support::read_file(dir + "/stderr.txt"), c.err.text) << c.what;
        }
    }
}

TEST(CleanupOutput, LateWritesAfterTheCleanUpGoNowhere) {
    struct Case {
        const char* what;
        Log out, err;
        bool out_kept, err_kept;
    };
    const Case cases[] = {
        {"both empty", {true, ""}, {true, ""}, false, false},
        {"both written", {true, "hello\n"}, {true, "libpng warning: x\n"}, true, true},
        {"stderr.txt missing", {true, ""}, {false, ""}, false, false},
    };
    for (const auto& c : cases) {
        std::string dir = test_support::make_sandbox();
        run_cleanup(dir, c.out, c.err, true);
        // Deleted files stay deleted; kept ones hold only what came before.
        EXPECT_EQ(test_support::file_exists(dir + "/stdout.txt"), c.out_kept) << c.what;
        EXPECT_EQ(test_support::file_exists(dir + "/stderr.txt"), c.err_kept) << c.what;
        if (c.out_kept) {
            EXPECT_EQ(test_support::read_file(dir + "/stdout.txt"), c.out.text) << c.what;
        }
        if (c.err_kept) {
            EXPECT_EQ(test_support::read_file(dir + "/stderr.txt"), c.err.text) << c.what;
        }
    }
}
