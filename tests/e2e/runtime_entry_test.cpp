// The program's own thread, as the console's runtime makes it.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/run_program.h"

using namespace test_support;

namespace {
// Lists the task directory, one entry per thread, and reads each name from comm, which Linux cuts
// to 15 characters; user_main fits. Empty when the process is already gone.
std::vector<std::string> thread_names(int pid) {
    std::vector<std::string> names;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return names;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        // A thread that ends after being listed can't be opened here and adds an empty name, which
        // matches nothing.
        std::ifstream comm(tasks + "/" + e->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    closedir(dir);
    return names;
}
}  // namespace

TEST(RuntimeEntry, TheProgramRunsOnAThreadNamedUserMain) {
    // Made before the run starts, so the loop below can look the process up by its path.
    std::string sandbox = make_sandbox();
    ProgramRun run;
    std::atomic<bool> ended{false};
    // The title menu waits out its 240 samples: the thread is there until the program ends.
    std::thread program([&] {
        run = run_in(sandbox, {.script = "1 -\n1 CROSS\n240 -\n"});
        ended = true;
    });
    std::vector<std::string> names;
    bool seen = false;
    // The program's exit ends the polling too, so a missing thread fails the test instead of
    // hanging it.
    while (!seen && !ended) {
        if (int pid = find_process(sandbox + "/pellorix")) names = thread_names(pid);
        seen = std::find(names.begin(), names.end(), "user_main") != names.end();
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The other thread writes run, so it is read only after the join.
    program.join();
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(seen) << "no thread named user_main while the program ran";
}
