// The display's pixel formats and their conversion to 8-bit red, green, blue.
#pragma once
#include <cstdint>

struct channel_bits {
    int low;    // lowest bit of the channel in the pixel value
    int count;  // how many bits it has; they go to the top of the byte, zeros below
};

struct pixel_format {
    int size;  // bytes per pixel, little-endian
    channel_bits red, green, blue;
};

// Indexed by the display's format code.
// clang-format off
constexpr pixel_format pixel_formats[] = {
    // size, then {lowest bit, bits} of red, green, blue
    {2, {0, 5}, {5, 6}, {11, 5}},   // 0: 5-6-5
    {2, {0, 5}, {5, 5}, {10, 5}},   // 1: 5-5-5-1, bit 15 unused
    {2, {0, 4}, {4, 4}, {8, 4}},    // 2: 4-4-4-4, bits 12-15 unused
    {4, {0, 8}, {8, 8}, {16, 8}},   // 3: 8-8-8-8, bits 24-31 unused
};
// clang-format on
constexpr int known_formats = int(sizeof pixel_formats / sizeof pixel_formats[0]);

constexpr int picture_width = 480;
constexpr int picture_height = 272;
constexpr int row_bytes = picture_width * 3;

// Fills row (row_bytes long, red, green, blue per pixel) from row y of a frame
// buffer of the given width in pixels. Reads only columns 0 to 479; a format
// code outside the table reads nothing and gives black.
void convert_row(const void* start, int width, int format, int y, uint8_t* row);
