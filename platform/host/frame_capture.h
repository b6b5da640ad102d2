// The frame being shown, read from SDL's video surface.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Fills a 512 x 272 buffer in the console's pixel format 3, red in the low
// byte: 0x00BBGGRR, the alpha byte always 0, as the screen has no alpha of its
// own. False when no video surface exists.
bool capture_frame(uint32_t* pixels);
// Writes the frame being shown as a binary PPM (P6, 480 x 272).
bool write_snap(const std::string& path);

// FNV-1a, 64 bits, of size bytes, going on from hash.
constexpr uint64_t fnv1a_64_start = 0xcbf29ce484222325ull;
uint64_t fnv1a_64(const void* bytes, size_t size, uint64_t hash = fnv1a_64_start);
// The digest of the frame being shown: FNV-1a 64 of its 480 x 272 pixels as
// red, green and blue bytes, row after row, the bytes a snap holds after its
// header. False when no video surface exists.
bool frame_digest(uint64_t& digest);
