// What the screenshot tests share: a scratch directory, frame buffers made by
// the test and a frame query that hands them to the capture.
#pragma once
#include <dirent.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace shot_test {

// A fresh directory, removed with all it holds at the end of the test.
struct scratch_dir {
    std::string path;
    scratch_dir() {
        std::string templ = (std::filesystem::temp_directory_path() / "shot-XXXXXX").string();
        if (mkdtemp(templ.data())) path = templ;
    }
    ~scratch_dir() {
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            found.push_back(entry.path().filename().string());
        return found;
    }
};

// A frame buffer as the display service would report it.
struct frame {
    int result = 0;  // what the query returns
    const void* start = nullptr;
    int width = 512;
    int format = 3;
};

inline frame reported;     // what the next query reports
inline int queries = 0;    // queries made since the test reset it
inline int last_sync = 0;  // the sync argument of the last query

inline int query_reported(void** start, int* width, int* format, int sync) {
    ++queries;
    last_sync = sync;
    *start = const_cast<void*>(reported.start);
    *width = reported.width;
    *format = reported.format;
    return reported.result;
}

// Little-endian pixel values of size bytes, width x height.
inline std::vector<uint8_t> pixels_of(int size, int width, int height, uint32_t (*value)(int x, int y)) {
    std::vector<uint8_t> bytes(size_t(size) * width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < size; ++b) bytes[(size_t(y) * width + x) * size + b] = uint8_t(value(x, y) >> (8 * b));
    return bytes;
}

inline int open_descriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++count;
        closedir(dir);
    }
    return count;
}

}  // namespace shot_test
