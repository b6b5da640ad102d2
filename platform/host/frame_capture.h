// The frame being shown, read from SDL's video surface.
#pragma once
#include <cstdint>
#include <string>

// Fills a 512 x 272 buffer in the console's pixel format 3, red in the low
// byte: 0x00BBGGRR, the alpha byte always 0, as the screen has no alpha of its
// own. False when no video surface exists.
bool capture_frame(uint32_t* pixels);
// Writes the frame being shown as a binary PPM (P6, 480 x 272).
bool write_snap(const std::string& path);
