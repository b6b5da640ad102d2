/*
 * Turns one row of a frame buffer into red, green and blue bytes. convert_row finds the row and
 * picks the converter for the format code; that converter reads each pixel as one number and cuts
 * the three channels out of it.
 */
#include "screenshot/pixel_formats.h"

#include <cstring>

namespace {

uint8_t channel_byte(uint32_t value, channel_bits bits) {
    uint32_t mask = (1u << bits.count) - 1;
    // A 5-bit channel at its full 31 becomes 31 << 3 = 248, not 255.
    return uint8_t(((value >> bits.low) & mask) << (8 - bits.count));
}

uint32_t little_endian(const uint8_t* p, int size) {
    uint32_t value = 0;
    // Starts from the last byte, the highest: 0x34, 0x12 in memory give 0x1234.
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

// The format as a constant lets the compiler turn the byte loads into one
// load and the shifts and masks into constants.
template <int code>
void convert(const uint8_t* line, uint8_t* row) {
    constexpr pixel_format f = pixel_formats[code];
    for (int x = 0; x < picture_width; ++x) {
        uint32_t value = little_endian(line + x * f.size, f.size);
        row[3 * x] = channel_byte(value, f.red);
        row[3 * x + 1] = channel_byte(value, f.green);
        row[3 * x + 2] = channel_byte(value, f.blue);
    }
}

using converter = void (*)(const uint8_t* line, uint8_t* row);
constexpr converter converters[] = {convert<0>, convert<1>, convert<2>, convert<3>};
// A format added to pixel_formats without a converter here stops the build.
static_assert(sizeof converters / sizeof converters[0] == known_formats);

}  // namespace

void convert_row(const void* start, int width, int format, int y, uint8_t* row) {
    if (format < 0 || format >= known_formats) {
        std::memset(row, 0, row_bytes);
        return;
    }
    const pixel_format& f = pixel_formats[format];
    const uint8_t* line = static_cast<const uint8_t*>(start) + size_t(y) * size_t(width) * size_t(f.size);
    converters[format](line, row);
}
