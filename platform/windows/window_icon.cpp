#include "platform/host/window_icon.h"

// SDL 1.2 gives its window class the exe's icon resource named SDL_app
// (resources.rc.in), every size of it; its own SDL_WM_SetIcon would replace
// them with one picture of 256 colours.
void set_window_icon() {}
