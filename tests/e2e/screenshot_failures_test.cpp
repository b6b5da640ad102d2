// UP when the screenshot can't be written: no file, and the game goes on.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/screenshot_scripts.h"
#include "tests/support/run_program.h"

extern char** environ;

namespace {

using namespace shot_e2e;
using test_support::Image;

constexpr uid_t nobody = 65534;

// What the harness does not offer: the program started under a file-size
// limit, or as a user that permission bits stop.
struct constraints {
    rlim_t file_size = RLIM_INFINITY;
    bool as_nobody = false;
};

// Applied in the child before exec; false when it can't be done.
bool apply(const constraints& c) {
    if (c.file_size != RLIM_INFINITY) {
        // Ignored, SIGXFSZ turns into write errors the capture has to meet.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{c.file_size, c.file_size};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    }
    if (c.as_nobody) return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
    return true;
}

// The program in sandbox with the harness's environment; trace and terminal
// output go into out_dir.
int run_constrained(const std::string& sandbox, const std::string& out_dir, const constraints& c) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        if (kv.rfind("PELLORIX_", 0) != 0 && kv.rfind("SDL_", 0) != 0) env.push_back(kv);
    }
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("PELLORIX_TRACE=" + out_dir + "/trace.txt");
    env.push_back("PELLORIX_CONTROLLER=" + sandbox + "/script.txt");
    std::vector<char*> envp;
    for (auto& kv : env) envp.push_back(kv.data());
    envp.push_back(nullptr);
    std::string program = sandbox + "/pellorix";
    char* argv[] = {program.data(), nullptr};
    std::string err_path = out_dir + "/terminal.err";

    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (FILE* err = fopen(err_path.c_str(), "w")) dup2(fileno(err), 2);
        if (chdir(sandbox.c_str()) != 0 || !apply(c)) _exit(126);
        execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// Whether nobody could run the sandbox's program, read its data and write out_dir.
bool nobody_can_run(const std::string& sandbox, const std::string& out_dir) {
    pid_t pid = fork();
    if (pid == 0) {
        bool ok = apply({RLIM_INFINITY, true}) && access((sandbox + "/pellorix").c_str(), X_OK) == 0 &&
                  access((sandbox + "/data/.").c_str(), R_OK | X_OK) == 0 && access(out_dir.c_str(), W_OK) == 0;
        _exit(ok ? 0 : 1);
    }
    int wstatus = 0;
    return pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
}

bool can_create_in(const std::string& dir) {
    std::string probe = dir + "/probe";
    FILE* f = fopen(probe.c_str(), "w");
    if (!f) return false;
    fclose(f);
    remove(probe.c_str());
    return true;
}

bool single_colour(const Image& image) { return std::equal(image.rgb.begin() + 3, image.rgb.end(), image.rgb.begin()); }

TEST(ScreenshotFailuresEndToEnd, UnwritableDirectoryLeavesNoFileAndTheGameGoesOn) {
    std::string sandbox = test_support::make_sandbox();
    std::string out = sandbox + "/out";
    ASSERT_EQ(mkdir(out.c_str(), 0777), 0);
    chmod(out.c_str(), 0777);
    // The stick pushed right after the failed captures: the ship must move.
    test_support::write_file(sandbox + "/script.txt", into_game +
                                                          "snap out/before.ppm\n1 UP\n1 -\n1 UP\n"
                                                          "10 - 255 128\nsnap out/after.ppm\n1 -\n" +
                                                          then_select);
    ASSERT_EQ(chmod(sandbox.c_str(), 0555), 0);
    constraints c;
    if (can_create_in(sandbox)) {
        // Permission bits don't stop this user (root): run as nobody instead.
        c.as_nobody = geteuid() == 0 && nobody_can_run(sandbox, out);
        if (!c.as_nobody) {
            chmod(sandbox.c_str(), 0755);
            GTEST_SKIP() << "mode 0555 does not stop this user and the sandbox is out of nobody's reach";
        }
    }
    int status = run_constrained(sandbox, out, c);
    chmod(sandbox.c_str(), 0755);

    EXPECT_EQ(status, 0) << test_support::read_file(out + "/terminal.err");
    ASSERT_FALSE(test_support::file_exists(sandbox + "/stdout.txt")) << "the program could write beside itself";
    EXPECT_TRUE(screenshots_in(sandbox).empty());
    // The file is asked for first: without it the display is not even asked.
    test_support::ProgramRun run;
    run.dir = out;
    EXPECT_EQ(count_calls(run.trace_lines(), "sceDisplayGetFrameBuf"), 0);
    Image before = test_support::read_ppm(out + "/before.ppm");
    Image after = test_support::read_ppm(out + "/after.ppm");
    ASSERT_EQ(before.width, 480);
    ASSERT_EQ(after.width, 480);
    EXPECT_FALSE(single_colour(after));
    EXPECT_FALSE(after == before) << "nothing moved after the failed screenshots";
}

TEST(ScreenshotFailuresEndToEnd, FileSizeLimitMidFileLeavesNoFileAndTheGameGoesOn) {
    // A game frame compresses to tens of KiB; libpng hands zlib's output over
    // 8 KiB at a time, so the limit stops it inside the image data.
    constexpr rlim_t limit = 12 * 1024;
    std::string sandbox = test_support::make_sandbox();
    test_support::write_file(sandbox + "/script.txt", into_game + "1 UP\n1 -\n1 UP\n1 -\n" + then_select);
    int status = run_constrained(sandbox, sandbox, {limit, false});

    EXPECT_EQ(status, 0) << test_support::read_file(sandbox + "/terminal.err");
    EXPECT_TRUE(screenshots_in(sandbox).empty());
    // Both captures got as far as the frame, and the pass after each ran.
    test_support::ProgramRun run;
    run.dir = sandbox;
    EXPECT_EQ(count_calls(run.trace_lines(), "sceDisplayGetFrameBuf"), 2);
    EXPECT_NE(test_support::read_file(sandbox + "/stderr.txt").find("libpng error"), std::string::npos)
        << "libpng's message belongs in stderr.txt";
    // Two failed, said once, on the terminal and in stderr.txt, with the reason.
    const std::string told = "pellorix: can't write the screenshot screenshot.";
    for (const std::string& where : {sandbox + "/terminal.err", sandbox + "/stderr.txt"}) {
        const std::string text = test_support::read_file(where);
        const size_t at = text.find(told);
        ASSERT_NE(at, std::string::npos) << where << ": " << text;
        EXPECT_EQ(text.find(told, at + 1), std::string::npos) << where << ": said once: " << text;
        EXPECT_NE(text.find(".png (File too large)\n", at), std::string::npos) << where << ": " << text;
    }
    for (const std::string& name : test_support::list_tree(sandbox))
        EXPECT_EQ(name.find(".partial"), std::string::npos) << "a temporary file is left: " << name;
}

}  // namespace
