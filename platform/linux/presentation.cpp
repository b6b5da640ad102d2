#include "platform/host/presentation.h"

#include <SDL.h>

#include "platform/host/fullscreen.h"
#include "platform/host/presented_frame.h"
#include "platform/host/shown_frames.h"
#include "platform/host/video_surface.h"
#include "platform/wraps/wraps.h"

namespace {
// A window that refused to switch is not asked again until the next switch is.
SDL_Surface* refused = nullptr;
unsigned refused_at_ask = 0;
}  // namespace

extern "C" SDL_Surface* __wrap_SDL_GetVideoSurface(void) { return set_mode_surface(__real_SDL_GetVideoSurface()); }

namespace {
int flip(SDL_Surface* screen) {
    if (!screen || screen != SDL_GetVideoSurface()) return __real_SDL_Flip(screen);
    return frame_to_present(screen) ? __real_SDL_Flip(screen) : 0;
}
}  // namespace

extern "C" int __wrap_SDL_Flip(SDL_Surface* screen) {
    if (screen && screen == SDL_GetVideoSurface()) {
        frame_shown(screen);
        if (!presenting()) return 0;
    }
    return flip(screen);
}

// A new mode is a new window or a cleared one: its first frame is presented.
// SDL 1.2 cleared a new mode's surface to black; sdl12-compat may hand out
// memory as it was, which a frame shown before the first draw would show.
extern "C" SDL_Surface* __wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    frame_must_present();
    SDL_Surface* screen = __real_SDL_SetVideoMode(width, height, bpp, flags);
    if (screen) clear_frame(screen);
    return screen;
}

void present_again() {
    frame_must_present();
    if (SDL_Surface* screen = SDL_GetVideoSurface(); screen && presenting()) flip(screen);
}

void apply_fullscreen() {
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (!screen) return;
    bool now = screen->flags & SDL_FULLSCREEN;
    if (!presenting() || now == fullscreen_wanted() || (screen == refused && refused_at_ask == fullscreen_asks())) return;
    if (!SDL_WM_ToggleFullScreen(screen)) {
        refused = screen;
        refused_at_ask = fullscreen_asks();
        return;
    }
    // The pause draws nothing while it waits: show the frame again at the new size.
    SDL_UpdateRect(screen, 0, 0, 0, 0);
}
