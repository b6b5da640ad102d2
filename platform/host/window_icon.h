// The game's own icon on its window, for the window manager's title bar, the
// task bar and Alt+Tab: desktop/icons' picture, compiled into the program, so
// that it is there wherever the program runs from.
#pragma once
#include <cstddef>

// The icon's PNG file, as the build put it in the program.
extern const unsigned char window_icon_png[];
extern const size_t window_icon_png_size;

// Gives SDL the icon for the windows it opens; before SDL_SetVideoMode.
void set_window_icon();
