#include "platform/host/window_icon.h"

// The page's own icon stands for the game (favicon.png, the manifest's icons).
void set_window_icon() {}
