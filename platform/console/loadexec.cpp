#include "platform/console/loadexec.h"

#include <SDL.h>
#include <unistd.h>

#include <atomic>

#include "platform/console/runtime.h"
#include "platform/seams/trace.h"

namespace {
std::atomic<bool> exit_in_progress{false};
}

void runtime_fini(void) { exit_in_progress = true; }

void sceKernelExitGame(void) {
    trace_call("sceKernelExitGame");
    // Closing the audio device also closes a disk driver's file with all it holds.
    SDL_Quit();
    // As an exit handler: returning lets exit end the process with its own status.
    if (exit_in_progress) return;
    _exit(0);
}
