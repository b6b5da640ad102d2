#include <chrono>
#include <thread>

#include "platform/console/clock.h"
#include "platform/wraps/wraps.h"

void sleep_us(uint64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); }

// The pause's delays: none when the console runs unpaced. (The web edition
// keeps SDL's own, in a wrap of its own: its sleep is the page's, and it
// verifies as it plays.)
extern "C" void __wrap_SDL_Delay(Uint32 ms) {
    if (!unpaced()) __real_SDL_Delay(ms);
}
