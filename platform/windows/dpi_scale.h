// The window's default scale on a screen of a given DPI: the frame keeps the
// size it has at 2x on a 96 DPI screen, in whole pixels, nearest neighbour.
#pragma once

#include "platform/host/options.h"

constexpr int scale_for_dpi(int dpi) {
    const int scale = 2 * dpi / 96;
    return scale < min_scale ? min_scale : scale > max_scale ? max_scale : scale;
}
