#include "platform/host/presentation.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/host/presented_frame.h"
#include "platform/host/shown_frames.h"
#include "platform/host/video_surface.h"

#include "platform/host/fullscreen.h"
#include "platform/windows/scaled_window.h"
#include "platform/wraps/wraps.h"

// SDL 1.2 shows a mode at its own size and cannot scale it. In a real window
// the screens draw into a frame of the console's size, which is the video
// surface as far as they can tell; each flip scales it, nearest neighbour, into
// SDL's window (twice the size, or --scale's) or fullscreen to fit, its
// proportions kept, black bars around. On SDL's dummy driver (headless runs)
// the screens draw into SDL's own surface, as on Linux.
namespace {
SDL_Surface* frame = nullptr;   // what the screens draw into, when scaled
SDL_Surface* window = nullptr;  // SDL's own video surface then
int frame_bpp = 32;             // as the screens ask
Uint32 frame_flags = 0;
int desktop_w = 0, desktop_h = 0;
// A refused fullscreen is not asked for again until the player asks anew.
bool refused = false;
unsigned refused_at_ask = 0;

bool refused_now() { return refused && refused_at_ask == fullscreen_asks(); }

bool scaled() {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    return !(driver && std::strcmp(driver, "dummy") == 0);
}

bool same_layout(const SDL_Surface* a, const SDL_Surface* b) {
    return a->format->Rmask == b->format->Rmask && a->format->Gmask == b->format->Gmask &&
           a->format->Bmask == b->format->Bmask;
}

// The window at the scale asked for, or fullscreen at the desktop's size; at
// 32 bits whatever the desktop's depth (SDL 1.2 converts, when it must).
SDL_Surface* open_window(int width, int height, bool fullscreen) {
    if (fullscreen && desktop_w > 0 && !refused_now()) {
        SDL_Surface* s = __real_SDL_SetVideoMode(desktop_w, desktop_h, frame_bpp, frame_flags | SDL_FULLSCREEN);
        // SDL refuses with NULL, or, when the display will not switch, with
        // a window of the desktop's size.
        if (s && (s->flags & SDL_FULLSCREEN)) return s;
        refused = true;
        refused_at_ask = fullscreen_asks();
    }
    return __real_SDL_SetVideoMode(width * window_scale(), height * window_scale(), frame_bpp, frame_flags);
}

// Nearest neighbour into the largest rectangle of the frame's proportions.
void scale_into_window() {
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) != 0) return;
    const int fw = frame->w, fh = frame->h, ww = window->w, wh = window->h;
    int w = ww, h = ww * fh / fw;
    if (h > wh) {
        h = wh;
        w = wh * fw / fh;
    }
    const int left = (ww - w) / 2, top = (wh - h) / 2;
    std::vector<int> from_x(w);
    for (int x = 0; x < w; ++x) from_x[x] = x * fw / w;
    std::memset(window->pixels, 0, frame_bytes(window));
    for (int y = 0; y < h; ++y) {
        const Uint32* in =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + (y * fh / h) * frame->pitch);
        Uint32* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(window->pixels) + (top + y) * window->pitch) + left;
        for (int x = 0; x < w; ++x) out[x] = in[from_x[x]];
    }
    if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
}
}  // namespace

extern "C" SDL_Surface* __wrap_SDL_GetVideoSurface(void) {
    return frame ? frame : set_mode_surface(__real_SDL_GetVideoSurface());
}

namespace {
int flip(SDL_Surface* screen) {
    if (!screen || screen != __wrap_SDL_GetVideoSurface()) return __real_SDL_Flip(screen);
    if (!frame_to_present(screen)) return 0;
    if (!frame) return __real_SDL_Flip(screen);
    scale_into_window();
    return __real_SDL_Flip(window);
}
}  // namespace

extern "C" int __wrap_SDL_Flip(SDL_Surface* screen) {
    if (screen && screen == __wrap_SDL_GetVideoSurface()) {
        frame_shown(screen);
        if (!presenting()) return 0;
    }
    return flip(screen);
}

// A new mode is a new window or a cleared one: its first frame is presented,
// black until the screens draw.
extern "C" SDL_Surface* __wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    frame_must_present();
    if (!scaled()) {
        SDL_Surface* screen = __real_SDL_SetVideoMode(width, height, bpp, flags);
        if (screen) clear_frame(screen);
        return screen;
    }
    if (desktop_w == 0) {
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        if (info) desktop_w = info->current_w, desktop_h = info->current_h;
    }
    frame_bpp = bpp;
    frame_flags = flags & ~SDL_FULLSCREEN;
    window = open_window(width, height, (flags & SDL_FULLSCREEN) || fullscreen_wanted());
    if (frame && (!window || frame->w != width || frame->h != height || !same_layout(frame, window))) {
        SDL_FreeSurface(frame);
        frame = nullptr;
    }
    if (!window) return nullptr;
    // In the window's layout, so that pictures made for one are made for the
    // other and the scaling copies words.
    const SDL_PixelFormat* f = window->format;
    if (!frame) frame = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, f->Rmask, f->Gmask, f->Bmask, 0);
    if (!frame) return nullptr;
    clear_frame(frame);
    return frame;
}

void present_again() {
    frame_must_present();
    if (SDL_Surface* screen = __wrap_SDL_GetVideoSurface(); screen && presenting()) flip(screen);
}

// SDL 1.2 cannot switch a window on Windows to fullscreen and back: the mode
// is set again, the frame the screens draw into staying as it is.
void apply_fullscreen() {
    if (!frame || !window) return;
    const bool now = window->flags & SDL_FULLSCREEN;
    if (now == fullscreen_wanted() || (fullscreen_wanted() && refused_now())) return;
    SDL_Surface* reopened = open_window(frame->w, frame->h, fullscreen_wanted());
    if (!reopened) return;
    window = reopened;
    // The pause draws nothing while it waits: show the frame again at the new size.
    present_again();
}
