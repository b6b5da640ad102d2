// What the screenshot tests share: a scratch directory, the screen opened in
// it, frame buffers made by the test and a frame query that hands them to the
// capture.
#pragma once
#include <SDL.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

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

// The screen the game opens, with a scratch directory standing in for the
// program's as the working directory for one test.
struct ScreenInScratchDir : ::testing::Test {
    scratch_dir dir;
    std::string previous;
    SDL_Surface* screen = nullptr;

    void SetUp() override {
        char here[4096];
        previous = getcwd(here, sizeof here) ? here : ".";
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        screen = SDL_SetVideoMode(480, 272, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
        ASSERT_NE(screen, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        SDL_Quit();
        if (chdir(previous.c_str()) != 0) ADD_FAILURE() << "could not go back to " << previous;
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
