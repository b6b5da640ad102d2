#include "platform/host/display_watch.h"

// Windows' desktop does not go away under a program.
void watch_display() {}

bool compositor_listens(const std::string&) { return true; }
