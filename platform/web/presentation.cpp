// The browser's SDL keeps every surface in a canvas and copies it into memory
// and back at each lock, reading the canvas back. Here the screen is a
// surface in the program's own memory, as all the pictures are: the screens
// draw there, and a flip puts the frame on the page's canvas in one
// putImageData; nothing is ever read back from a canvas.
#include "platform/host/presentation.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>

#include "platform/host/presented_frame.h"
#include "platform/host/shown_frames.h"
#include "platform/web/page_turn.h"
#include "platform/web/touch.h"
#include "platform/wraps/wraps.h"

namespace {
// One ImageData for the page's canvas that looks straight at the screen's
// pixels in the program's memory, so a frame is copied once, by putImageData.
// It is made again when that memory moves (the heap grew) or the screen does.
// clang-format off
EM_JS(void, put_on_canvas, (const Uint8* pixels, int width, int height), {
    const canvas = Module.canvas;
    let shown = Module.shownFrame;
    if (!shown || shown.canvas !== canvas || shown.memory !== HEAPU8.buffer || shown.pixels !== pixels
        || shown.image.width !== width || shown.image.height !== height) {
        const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
        shown = Module.shownFrame = {canvas, context: canvas.getContext('2d'), memory: HEAPU8.buffer, pixels,
                                     image: new ImageData(bytes, width, height)};
    }
    shown.context.putImageData(shown.image, 0, 0);
});
// clang-format on

void present(SDL_Surface* screen) {
    if (screen->pitch == screen->w * 4) put_on_canvas(static_cast<const Uint8*>(screen->pixels), screen->w, screen->h);
}

int flip(SDL_Surface* screen) {
    if (!screen || screen != SDL_GetVideoSurface() || !screen->pixels) return __real_SDL_Flip(screen);
    if (frame_to_present(screen)) present(screen);
    return 0;
}
}  // namespace

// The screens' flips; the frame shown again on its own (present_again) is none of theirs.
int __wrap_SDL_Flip(SDL_Surface* screen) {
    touch_saw_flip();
    if (screen && screen == SDL_GetVideoSurface()) {
        frame_shown(screen);
        if (!presenting()) return 0;
    }
    return flip(screen);
}

// Without SDL_HWSURFACE the browser's SDL gives the screen its memory at
// once, and no lock ever fills it from the canvas. SDL 1.2 cleared a new mode
// to black; the canvas shows it opaque.
SDL_Surface* __wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    frame_must_present();
    SDL_Surface* screen = __real_SDL_SetVideoMode(width, height, bpp, flags & ~Uint32(SDL_HWSURFACE));
    if (screen && screen->pixels)
        std::fill_n(static_cast<Uint32*>(screen->pixels), size_t(screen->pitch / 4) * size_t(screen->h),
                    screen->format->Amask);
    // The start-up's first half (the runtime, the canvas) ends here.
    give_the_page_a_turn();
    return screen;
}

void present_again() {
    frame_must_present();
    if (SDL_Surface* screen = SDL_GetVideoSurface(); screen && presenting()) flip(screen);
}

// The page is the browser's to size: it has no fullscreen of its own to bring about.
void apply_fullscreen() {}
