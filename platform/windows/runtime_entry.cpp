#include "platform/console/runtime_entry.h"

#include <SDL.h>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <pthread.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console/argument_block.h"
#include "platform/console/controller.h"
#include "platform/console/runtime.h"
#include "platform/desktop/command_line.h"
#include "platform/desktop/game_folder.h"
#include "platform/desktop/window.h"
#include "platform/seams/recording.h"
#include "platform/seams/trace.h"

namespace {
// The console gives its main thread 256 KiB; here the window's drivers run on
// this thread, so it gets the desktop's usual 8 MiB.
constexpr size_t user_main_stack = size_t(8) << 20;

std::string start_block;

// Windows takes / as well as \; the console layer knows only /.
std::string forward_slashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string current_directory() {
    char path[MAX_PATH];
    return _getcwd(path, sizeof path) ? forward_slashes(path) : "";
}

bool absolute(const std::string& path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

std::string resolve(const std::string& path, const std::string& base) {
    return path.empty() || absolute(path) ? path : base + "/" + path;
}

std::string program_file(const char* fallback) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n == sizeof path) return fallback ? forward_slashes(fallback) : "";
    return forward_slashes(path);
}

// A program of the windows subsystem starts with no standard streams; started
// from a console, --help and the option errors go to that console.
void attach_parent_console() {
    if (GetStdHandle(STD_ERROR_HANDLE) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

// SDL 1.2 names its keys only once its video has started, and keys.conf and
// --help need the names first: a start on the dummy driver leaves them. That
// driver only starts when SDL_VIDEODRIVER asks for it.
void name_keys() {
    const char* asked = getenv("SDL_VIDEODRIVER");
    std::string driver = asked ? asked : "";
    _putenv_s("SDL_VIDEODRIVER", "dummy");
    if (SDL_VideoInit("dummy", 0) == 0) SDL_VideoQuit();
    _putenv_s("SDL_VIDEODRIVER", driver.c_str());
}

void* user_main(void*) {
    static char* argv[max_arguments + 1];
    int argc = split_arguments(start_block.data(), start_block.size(), argv);
    std::string dir = working_directory_for(program_directory(argv[0]));
    if (!dir.empty() && _chdir(dir.c_str()) != 0) std::perror("pellorix: working directory");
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
    // Every file is written byte for byte as on Linux: no CR before each LF.
    *__p__fmode() = _O_BINARY;
    attach_parent_console();
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::string program = program_file(argc > 0 ? argv[0] : nullptr);
    name_keys();
    if (int status = take_command_line(argc, argv, program); status >= 0) {
        std::fflush(stdout);
        return status;
    }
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
