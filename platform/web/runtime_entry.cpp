#include "platform/console/runtime_entry.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console/argument_block.h"
#include "platform/console/controller.h"
#include "platform/console/runtime.h"
#include "platform/seams/fixed_time.h"
#include "platform/seams/recording.h"
#include "platform/seams/trace.h"
#include "platform/seams/verification.h"
#include "platform/web/page_turn.h"

namespace {
// Where the page's file system holds the program, with data/ beside it.
constexpr const char* program_path = "/pellorix";

// The page's recordings, as the desktop's seams: a recording to play (the
// page writes it into its file system and names it in PELLORIX_CONTROLLER),
// verified as it plays when it holds checks (PELLORIX_VERIFY names it for the
// result line), then the one to make, which starts with the played one's time.
void open_page_recordings() {
    if (const char* script = std::getenv("PELLORIX_CONTROLLER")) {
        std::vector<ScriptStep> steps;
        std::string message;
        if (!load_controller_script(script, "/", steps, message)) {
            std::fprintf(stderr, "pellorix: %s\n", message.c_str());
            std::exit(2);
        }
        const char* name = std::getenv("PELLORIX_VERIFY");
        const std::string note = version_note(name ? name : script, steps, PELLORIX_VERSION);
        if (!note.empty()) std::fprintf(stderr, "pellorix: %s\n", note.c_str());
        // A recording with nothing to verify (a script, or one made before
        // checks) plays all the same: the page says so.
        if (name && !verify_start(name, steps, message))
            std::fprintf(stderr, "pellorix: not verified: %s %s\n", name, message.c_str());
        controller_play_script(std::move(steps));
    }
    if (const char* record = std::getenv("PELLORIX_RECORD")) {
        if (!record_open(record)) {
            std::fprintf(stderr, "pellorix: can't write the recording %s\n", record);
            std::exit(2);
        }
    }
}
}  // namespace

// The start-up runs on the browser's main thread: a thread of its own would
// have every SDL call carried over to the page's.
int console_runtime_entry(int argc, char** argv) {
    // The runtime's own start-up was one task; the game's starts in the next.
    give_the_page_a_turn();
    // The page's ?time=N, as a controller script's time line: the same game at every run.
    if (const char* seconds = std::getenv("PELLORIX_TIME")) fix_time(time_t(std::atoll(seconds)));
    if (const char* trace = std::getenv("PELLORIX_TRACE")) trace_open(trace);
    open_page_recordings();
    std::string block = make_argument_block(program_path, argc, argv);
    static char* arguments[max_arguments + 1];
    int count = split_arguments(block.data(), block.size(), arguments);
    std::string dir = program_directory(arguments[0]);
    if (!dir.empty() && chdir(dir.c_str()) != 0) std::perror("pellorix: working directory");
    atexit(runtime_fini);
    std::exit(psp_main(count, arguments));
}
