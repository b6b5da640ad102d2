// Reading back what a run left, the same on every edition: files, pictures
// and the recorded sound.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

std::string read_file(const std::string& path);
std::vector<std::string> read_lines(const std::string& path);  // none when missing
void write_file(const std::string& path, const std::string& text);

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
    bool operator==(const Image& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
};
Image read_ppm(const std::string& path);  // binary P6; empty image on failure
Image read_png(const std::string& path);  // any PNG, as 8-bit RGB; empty on failure

// Peak absolute sample value of audio[from, to).
int peak(const std::vector<int16_t>& audio, size_t from, size_t to);
// Separate sounds in the recording: runs of samples above a whisper, apart by
// at least 8820 quiet samples (0.1 s of stereo at 44.1 kHz, the rate the disk
// driver records at whatever the mixer asked for).
int sounds(const std::vector<int16_t>& audio);

}  // namespace test_support
