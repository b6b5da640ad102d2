/*
 * Starts SDL's video if needed and opens the console's screen, with the display's checks in
 * between.
 */
#include "platform/console/display.h"
#include "platform/host/display_watch.h"
#include "platform/host/no_display.h"
#include "platform/host/presentation.h"
#include "platform/host/window.h"
#include "platform/host/window_icon.h"

SDL_Surface* open_console_window() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        say_no_video_driver();
        return nullptr;
    }
    refuse_no_display();
    watch_display();
    SDL_WM_SetCaption("Pellorix", "Pellorix");
    // SDL takes the icon for the windows it makes from here on.
    set_window_icon();
    SDL_Surface* screen = SDL_SetVideoMode(display_width, display_height, 32, SDL_SWSURFACE);
    // Runs even when no mode could be set; the caller still gets the null and must check for it.
    apply_fullscreen();
    return screen;
}
