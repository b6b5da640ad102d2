// Start-up: the clock, the banner, the log files, the exit handlers, then the
// title menu, which never gives control back.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "menus/menus.h"
#include "startup/cleanup_output.h"
#include "platform/console/debug_screen.h"
#include "platform/console/loadexec.h"
#include "platform/console/runtime.h"
#include "platform/console/thread.h"
#include "startup/pspfrequence.h"
#include "startup/terminal.h"

constexpr uint32_t title_colour = 0x00FF0000;    // blue
constexpr uint32_t loading_colour = 0x0000FFFF;  // yellow
constexpr unsigned banner_time_us = 1500000;

// A log file that can't be written is said on standard error while it is
// still the terminal's, and its stream stays where it was: the game plays on
// as it would, what the libraries print going there instead.
static void redirect(FILE* stream, const char* file) {
    const char* where = stream == stdout ? "standard output" : "standard error";
    FILE* probe = std::fopen(file, "w");
    if (!probe) {
        std::fprintf(stderr, "pellorix: can't write %s (%s): kept on %s instead\n", file, std::strerror(errno), where);
        return;
    }
    std::fclose(probe);
    // A stream that fails to reopen is closed, stderr with nothing to say it on.
    if (!std::freopen(file, "w", stream) && stream != stderr)
        std::fprintf(stderr, "pellorix: can't write %s (%s): %s is lost\n", file, std::strerror(errno), where);
}

int psp_main(int, char**) {
    pspfrequence(333);
    pspDebugScreenInit();
    pspDebugScreenSetTextColor(title_colour);
    pspDebugScreenPrintf("Pellorix %s\n", PELLORIX_VERSION);
    pspDebugScreenSetTextColor(loading_colour);
    pspDebugScreenPrintf("Please wait now loading !\n");
    sceKernelDelayThread(banner_time_us);

    keep_terminal();
    redirect(stdout, stdout_file);
    redirect(stderr, stderr_file);
    std::setvbuf(stdout, nullptr, _IOLBF, 1024);
    std::setbuf(stderr, nullptr);

    // The standard library calls them last-registered first.
    std::atexit(sceKernelExitGame);
    std::atexit(runtime_fini);
    std::atexit(cleanup_output);

    SDL_main();
    return 0;
}
