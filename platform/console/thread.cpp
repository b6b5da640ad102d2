#include "platform/console/thread.h"

#include <SDL.h>

#include "platform/console/clock.h"
#include "platform/host/gamepad.h"
#include "platform/seams/trace.h"

int sceKernelDelayThread(unsigned int delay_us) {
    trace_call("sceKernelDelayThread", {delay_us});
    const uint64_t until = console_now_us() + delay_us;
    // The thread has nothing to do but wait (the start-up banner): the first
    // look for a gamepad is made now rather than at the first sample.
    if (SDL_WasInit(SDL_INIT_VIDEO)) gamepad_poll();
    if (unpaced()) return 0;
    for (uint64_t now = console_now_us(); now < until; now = console_now_us()) sleep_us(until - now);
    return 0;
}
