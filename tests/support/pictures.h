// Pictures for comparing snaps with what should be on screen.
#pragma once
#include <string>

#include "tests/support/run_program.h"

namespace test_support {

// A data file (path under data/) loaded as SDL_image loads it, as 8-bit RGB.
Image load_picture(const std::string& data_path);
// How many pixels of picture, placed at (x, y) and clipped to the frame, differ
// from the frame. Pixels of picture equal to the key colour are skipped.
int mismatches(const Image& frame, const Image& picture, int x, int y, const uint8_t* key = nullptr);
// The rectangle of frame at (x, y), w x h.
Image crop(const Image& frame, int x, int y, int w, int h);

}  // namespace test_support
