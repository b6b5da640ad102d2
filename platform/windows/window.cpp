#include "platform/host/window.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/host/options.h"
#include "platform/windows/dpi_scale.h"
#include "platform/windows/scaled_window.h"

namespace {
int scale = 0;

// The primary screen's: the manifest makes the program DPI-aware, so Windows
// tells the real one instead of 96.
int screen_dpi() {
    HDC screen = GetDC(nullptr);
    if (!screen) return 96;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}
}  // namespace

void set_window_scale(int factor) { scale = factor; }

void run_headless() {
    _putenv_s("SDL_VIDEODRIVER", "dummy");
    _putenv_s("SDL_AUDIODRIVER", "dummy");
}

// SDL 1.2 shows a mode at its own size: the scaling is the console layer's
// (platform/windows/presentation.cpp). A window no one sees (SDL's dummy
// driver, for headless runs) stays at the console's size.
void set_desktop_defaults() {
    if (scale) return;
    const char* driver = getenv("SDL_VIDEODRIVER");
    scale = driver && std::strcmp(driver, "dummy") == 0 ? 1 : scale_for_dpi(screen_dpi());
}

int window_scale() { return scale ? scale : default_scale; }
