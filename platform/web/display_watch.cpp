#include "platform/host/display_watch.h"

// The page is the display: it goes with the game.
void watch_display() {}

bool compositor_listens(const std::string&) { return true; }
