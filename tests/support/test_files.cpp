/*
 * Loads whole files into memory and turns their bytes into lines, samples or RGB pictures, then
 * measures loudness in the recorded sound. The line, sample and PPM readers all go through
 * read_file, which gives an empty string when the file can't be opened, so a missing file comes
 * out as no lines, no samples or an empty image. PNG pictures go through libpng's simplified
 * interface instead.
 */
#include "tests/support/test_files.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/support/run_program.h"

namespace test_support {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> read_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(read_file(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool ProgramRun::exists(const std::string& name) const { return file_exists(path(name)); }
std::string ProgramRun::read(const std::string& name) const { return read_file(path(name)); }

std::vector<std::string> ProgramRun::trace_lines() const { return read_lines(path("trace.txt")); }

std::vector<int16_t> ProgramRun::audio() const {
    std::string raw = read("audio.raw");
    // Samples are stored low byte first: the bytes 0x38 0xff make 0xff38, which is -200. An odd
    // last byte is dropped.
    std::vector<int16_t> samples(raw.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint8_t(raw[2 * i]) | (uint8_t(raw[2 * i + 1]) << 8));
    return samples;
}

Image read_ppm(const std::string& path) {
    Image img;
    std::string raw = read_file(path);
    std::istringstream in(raw);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    if (magic != "P6" || w <= 0 || h <= 0 || maxval != 255) return img;
    in.get();  // the one whitespace byte before the pixels
    size_t offset = size_t(in.tellg());
    size_t size = size_t(w) * h * 3;
    // The size is set only after this check, so a file cut short leaves width at 0, which callers
    // can test for.
    if (raw.size() < offset + size) return img;
    img.width = w;
    img.height = h;
    img.rgb.assign(raw.begin() + offset, raw.begin() + offset + size);
    return img;
}

Image read_png(const std::string& path) {
    Image img;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return img;
    png.format = PNG_FORMAT_RGB;
    // The format must be chosen before this line, since PNG_IMAGE_SIZE works from it: three bytes
    // a pixel.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return img;
    }
    img.width = int(png.width);
    img.height = int(png.height);
    img.rgb = std::move(pixels);
    return img;
}

int peak(const std::vector<int16_t>& audio, size_t from, size_t to) {
    int p = 0;
    // Widened to int first, as the absolute value of -32768 does not fit in 16 bits.
    for (size_t i = from; i < to && i < audio.size(); ++i) p = std::max(p, std::abs(int(audio[i])));
    return p;
}

int sounds(const std::vector<int16_t>& audio) {
    constexpr int whisper = 200;
    constexpr size_t gap = 8820;
    int count = 0;
    // Starting at a full gap lets a sound on the very first sample count. After that, 8819 quiet
    // samples between two loud ones still make one sound, 8820 make two.
    size_t quiet = gap;
    for (int16_t sample : audio) {
        if (std::abs(int(sample)) > whisper) {
            if (quiet >= gap) ++count;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return count;
}

}  // namespace test_support
