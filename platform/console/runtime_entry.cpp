#include "platform/console/runtime_entry.h"

#include <pthread.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console/argument_block.h"
#include "platform/console/clock.h"
#include "platform/host/command_line.h"
#include "platform/console/controller.h"
#include "platform/host/edition.h"
#include "platform/host/game_folder.h"
#include "platform/host/shown_frames.h"
#include "platform/console/runtime.h"
#include "platform/seams/seams_start.h"
#include "platform/host/window.h"

namespace {
// The console gives its main thread 256 KiB; here the window's GPU driver
// compiles its shaders on this thread, so it gets the desktop's usual 8 MiB.
constexpr size_t user_main_stack = size_t(8) << 20;

std::string start_block;

std::string current_directory() {
    char path[PATH_MAX];
    return getcwd(path, sizeof path) ? path : "";
}

std::string program_file(const char* fallback) {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return fallback ? fallback : "";
    path[n] = '\0';
    return path;
}

void* user_main(void*) {
    static char* argv[max_arguments + 1];
    int argc = split_arguments(start_block.data(), start_block.size(), argv);
    std::string dir = working_directory_for(program_directory(argv[0]));
    if (!dir.empty() && chdir(dir.c_str()) != 0) std::perror("pellorix: working directory");
    atexit(runtime_fini);
    std::exit(psp_main(argc, argv));
}

// The start-up's log of what goes wrong (startup/cleanup_output.h's stderr_file).
constexpr const char* error_log = "stderr.txt";

// A program whose data is not there ends before the banner, with one line on
// standard error and in the log, and nothing else written.
bool data_in_place(const std::string& program_dir) {
    const std::string problem = data_folder_problem(program_dir);
    if (problem.empty()) return true;
    if (std::string folder = log_folder_for(program_dir); !folder.empty()) {
        if (FILE* log = std::fopen((folder + error_log).c_str(), "w")) {
            std::fprintf(log, "%s\n", problem.c_str());
            std::fclose(log);
        }
    }
    tell_player(problem);
    return false;
}

// The test seams resolve against the directory the program was started from,
// before the working directory moves to the program's own.
void open_test_seams() {
    SeamsAsked asked;
    asked.trace = getenv("PELLORIX_TRACE");
    asked.time = getenv("PELLORIX_TIME");
    asked.script = getenv("PELLORIX_CONTROLLER");
    if (!verify_option().empty()) {
        asked.script = asked.verify = verify_option().c_str();
        asked.must_verify = true;
        asked.recording = true;
    } else if (!replay_option().empty()) {
        asked.script = replay_option().c_str();
        asked.recording = true;
        controller_spectate();
    }
    asked.record = record_option().empty() ? getenv("PELLORIX_RECORD") : record_option().c_str();
    start_test_seams(asked, current_directory(), controller_play_script);
    if (asked.verify) {
        // Headless and as fast as the machine goes: no window, no sound
        // device, no wait on the clock.
        run_headless();
        run_unpaced();
        present_nothing();
    }
}
}  // namespace

int console_runtime_entry(int argc, char** argv) {
    // The tarball's program works as the launcher beside its folders would.
    std::string program = player_program(program_file(argc > 0 ? argv[0] : nullptr));
    if (int status = take_command_line(argc, argv, program); status >= 0) return status;
    if (!data_in_place(program_directory(program.c_str()))) return EXIT_FAILURE;
    open_test_seams();
    set_desktop_defaults();
    start_block = make_argument_block(program, argc, argv);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, user_main_stack);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, user_main, nullptr) != 0) {
        std::perror("pellorix: user_main");
        return EXIT_FAILURE;
    }
    pthread_attr_destroy(&attributes);
    pthread_setname_np(thread, "user_main");
    // The main thread ends the process through exit, never by coming back here.
    pthread_join(thread, nullptr);
    return EXIT_FAILURE;
}
