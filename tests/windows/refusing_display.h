// A display that refuses fullscreen, for the console layer's window under
// test: Xvfb under Wine gives any fullscreen asked of it.
#pragma once

// The two ways SDL 1.2 on Windows says no to a fullscreen mode.
enum class Refusal {
    none,
    // No mode that large: SDL_SetVideoMode gives NULL. Asked here one pixel
    // wider than the widest mode there is.
    no_such_mode,
    // The display will not switch to a mode it lists: SDL's windib keeps the
    // window it made, of the size asked, without SDL_FULLSCREEN.
    display_refuses,
};

// How every fullscreen the console layer asks SDL for is refused.
extern Refusal fullscreen_refusal;
