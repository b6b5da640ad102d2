#include "platform/host/window.h"

#include <cstdlib>
#include <cstring>

#include "platform/host/options.h"
#include "platform/windows/scaled_window.h"

namespace {
int scale = 0;
}  // namespace

void set_window_scale(int factor) { scale = factor; }

// SDL 1.2 shows a mode at its own size: the scaling is the console layer's
// (platform/windows/presentation.cpp). A window no one sees (SDL's dummy
// driver, for headless runs) stays at the console's size.
void set_desktop_defaults() {
    if (scale) return;
    const char* driver = getenv("SDL_VIDEODRIVER");
    scale = driver && std::strcmp(driver, "dummy") == 0 ? 1 : default_scale;
}

int window_scale() { return scale ? scale : default_scale; }
