// The unit suite's file helpers on Windows, in place of
// tests/support/run_program.cpp: the same files, folders and pictures, with no
// program to run (the tests that run one are left out of the Windows suite).
#include <fcntl.h>
#include <png.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "tests/support/run_program.h"

namespace fs = std::filesystem;

namespace {
// Files in binary mode, as the program's own entry has them: the traces and
// pictures the tests read back have the Linux edition's bytes.
const bool binary_files = [] {
    *__p__fmode() = _O_BINARY;
    return true;
}();
}  // namespace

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

bool file_exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

void remove_tree(const std::string& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::vector<std::string> list_tree(const std::string& root) {
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        found.push_back(fs::relative(it->path(), root).generic_string());
    std::sort(found.begin(), found.end());
    return found;
}

bool ProgramRun::exists(const std::string& name) const { return file_exists(path(name)); }
std::string ProgramRun::read(const std::string& name) const { return read_file(path(name)); }
std::vector<std::string> ProgramRun::trace_lines() const { return read_lines(path("trace.txt")); }

std::vector<int16_t> ProgramRun::audio() const {
    std::string raw = read("audio.raw");
    std::vector<int16_t> samples(raw.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint8_t(raw[2 * i]) | (uint8_t(raw[2 * i + 1]) << 8));
    return samples;
}

// Windows lets no ordinary account make links: the sandbox gets a copy of the data.
std::string make_temp_dir() {
    static std::mt19937_64 names{std::random_device{}()};
    for (int tries = 0; tries < 100; ++tries) {
        fs::path dir = fs::temp_directory_path() / ("pellorix-test-" + std::to_string(names() % 1000000000));
        std::error_code error;
        if (fs::create_directory(dir, error)) return dir.generic_string();
    }
    throw std::runtime_error("no fresh temporary folder");
}

std::string make_sandbox() {
    std::string dir = make_temp_dir();
    fs::copy(fs::path(PELLORIX_SOURCE_DIR) / "data", fs::path(dir) / "data", fs::copy_options::recursive);
    return dir;
}

std::string make_open_sandbox() { return make_sandbox(); }

Image read_ppm(const std::string& path) {
    Image img;
    std::string raw = read_file(path);
    std::istringstream in(raw);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    if (magic != "P6" || w <= 0 || h <= 0 || maxval != 255) return img;
    in.get();
    size_t offset = size_t(in.tellg());
    size_t size = size_t(w) * h * 3;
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
    for (size_t i = from; i < to && i < audio.size(); ++i) p = std::max(p, std::abs(int(audio[i])));
    return p;
}

int sounds(const std::vector<int16_t>& audio) {
    constexpr int whisper = 200;
    constexpr size_t gap = 8820;
    int count = 0;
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
