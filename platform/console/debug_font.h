// The debug screen's 8 x 8 bitmap font.
#pragma once
#include <cstdint>

constexpr int debug_font_first = 32;  // ' '
constexpr int debug_font_count = 96;  // ' ' to 127
// One glyph is 8 rows, top first; in a row the high bit is the leftmost pixel.
extern const uint8_t debug_font[debug_font_count][8];
