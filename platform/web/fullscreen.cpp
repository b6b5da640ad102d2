// The web edition has no fullscreen keys: the page is the browser's to size.
#include "platform/host/fullscreen.h"

void want_fullscreen(bool) {}
bool fullscreen_wanted() { return false; }
bool fullscreen_event(const SDL_Event&) { return false; }
void hide_fullscreen_keys(Uint8*, int) {}
unsigned fullscreen_asks() { return 0; }
