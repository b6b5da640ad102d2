// Start-up: the clock, the banner, the log files, the exit handlers, then the
// title menu, which never gives control back.
#include <cstdio>
#include <cstdlib>

#include "menus/menus.h"
#include "startup/cleanup_output.h"
#include "platform/console/debug_screen.h"
#include "platform/console/loadexec.h"
#include "platform/console/runtime.h"
#include "platform/console/thread.h"
#include "startup/pspfrequence.h"

constexpr uint32_t title_colour = 0x00FF0000;    // blue
constexpr uint32_t loading_colour = 0x0000FFFF;  // yellow
constexpr unsigned banner_time_us = 1500000;

int psp_main(int, char**) {
    pspfrequence(333);
    pspDebugScreenInit();
    pspDebugScreenSetTextColor(title_colour);
    pspDebugScreenPrintf("Pellorix %s\n", PELLORIX_VERSION);
    pspDebugScreenSetTextColor(loading_colour);
    pspDebugScreenPrintf("Please wait now loading !\n");
    sceKernelDelayThread(banner_time_us);

    std::freopen(stdout_file, "w", stdout);
    std::freopen(stderr_file, "w", stderr);
    std::setvbuf(stdout, nullptr, _IOLBF, 1024);
    std::setbuf(stderr, nullptr);

    // The standard library calls them last-registered first.
    std::atexit(sceKernelExitGame);
    std::atexit(runtime_fini);
    std::atexit(cleanup_output);

    SDL_main();
    return 0;
}
