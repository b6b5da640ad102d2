#include "platform/console/runtime_entry.h"

#include <pthread.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console/argument_block.h"
#include "platform/host/command_line.h"
#include "platform/console/controller.h"
#include "platform/host/game_folder.h"
#include "platform/seams/recording.h"
#include "platform/console/runtime.h"
#include "platform/seams/trace.h"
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

std::string resolve(const std::string& path, const std::string& base) {
    return path.empty() || path[0] == '/' ? path : base + "/" + path;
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

// The test seams resolve against the directory the program was started from,
// before the working directory moves to the program's own.
void open_test_seams() {
    std::string start = current_directory();
    if (const char* trace = getenv("PELLORIX_TRACE")) trace_open(resolve(trace, start).c_str());
    const char* script = getenv("PELLORIX_CONTROLLER");
    if (!replay_option().empty()) {
        script = replay_option().c_str();
        controller_spectate();
    }
    if (script) {
        std::vector<ScriptStep> steps;
        std::string message;
        std::string path = resolve(script, start);
        if (!load_controller_script(path, start, steps, message)) {
            std::fprintf(stderr, "pellorix: bad controller script: %s\n", message.c_str());
            std::exit(2);
        }
        controller_play_script(std::move(steps));
    }
    // After the script, whose time line the recording then starts with.
    const char* record = record_option().empty() ? getenv("PELLORIX_RECORD") : record_option().c_str();
    if (record) {
        std::string path = resolve(record, start);
        if (!record_open(path)) {
            std::fprintf(stderr, "pellorix: can't write the recording %s\n", path.c_str());
            std::exit(2);
        }
    }
}
}  // namespace

int console_runtime_entry(int argc, char** argv) {
    std::string program = program_file(argc > 0 ? argv[0] : nullptr);
    if (int status = take_command_line(argc, argv, program); status >= 0) return status;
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
