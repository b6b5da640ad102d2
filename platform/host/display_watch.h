// The display going away under the game: an X server that ends (a crash, a
// dropped ssh -X) or a Wayland compositor that does. The game ends at once
// with status 1 and one line that says so, on standard error and on the
// terminal it was started from.
#pragma once
#include <string>

// Once SDL's video has started, before the window opens: watches the
// display the driver SDL chose talks to.
void watch_display();

// Whether a Wayland compositor listens on the socket at that path.
bool compositor_listens(const std::string& socket_path);
