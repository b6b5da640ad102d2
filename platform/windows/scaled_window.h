// The Windows edition's window: the console's frame drawn at a whole multiple
// of its size by the console layer, since SDL 1.2 does not scale.
#pragma once

// How many window pixels a frame's pixel takes, across and down.
int window_scale();
