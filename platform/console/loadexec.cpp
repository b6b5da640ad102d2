#include "platform/console/loadexec.h"

#include <SDL.h>
#include <unistd.h>

#include <atomic>

#include "platform/console/controller.h"
#include "platform/console/runtime.h"
#include "platform/seams/trace.h"

namespace {
std::atomic<bool> exit_in_progress{false};
}

void runtime_fini(void) { exit_in_progress = true; }

void sceKernelExitGame(void) {
    trace_call("sceKernelExitGame");
    // The frame shown last, while it still is: a recording's end, a verification's result.
    const int status = controller_end();
    // Closing the audio device also closes a disk driver's file with all it holds.
    SDL_Quit();
    // A verification ends with its own status, whatever ended the game.
    if (status >= 0) _exit(status);
    // As an exit handler: returning lets exit end the process with its own status.
    if (exit_in_progress) return;
    _exit(0);
}
