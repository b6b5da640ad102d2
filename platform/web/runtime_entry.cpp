#include "platform/console/runtime_entry.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console/argument_block.h"
#include "platform/console/controller.h"
#include "platform/console/runtime.h"
#include "platform/seams/seams_start.h"
#include "platform/web/page_turn.h"

// Where the page's file system holds the program, with data/ beside it.
constexpr const char* program_path = "/pellorix";

// The start-up runs on the browser's main thread: a thread of its own would
// have every SDL call carried over to the page's.
int console_runtime_entry(int argc, char** argv) {
    // The runtime's own start-up was one task; the game's starts in the next.
    give_the_page_a_turn();
    // The page's seams, as the desktop's: its ?time=N, a recording to play (the
    // page writes it into its file system and names it in PELLORIX_CONTROLLER),
    // then the one to make. The page has no trace: nothing on it could set one.
    SeamsAsked asked;
    asked.time = std::getenv("PELLORIX_TIME");
    asked.script = std::getenv("PELLORIX_CONTROLLER");
    asked.record = std::getenv("PELLORIX_RECORD");
    // The recording played is verified as it plays, named as the page names it.
    asked.verify = std::getenv("PELLORIX_VERIFY");
    asked.recording = asked.verify != nullptr;
    start_test_seams(asked, "/", controller_play_script);
    std::string block = make_argument_block(program_path, argc, argv);
    static char* arguments[max_arguments + 1];
    int count = split_arguments(block.data(), block.size(), arguments);
    std::string dir = program_directory(arguments[0]);
    if (!dir.empty() && chdir(dir.c_str()) != 0) std::perror("pellorix: working directory");
    atexit(runtime_fini);
    std::exit(psp_main(count, arguments));
}
