// The game's pictures, read whole and decoded here (platform/web/picture_decode.cpp)
// rather than by the browser.
#include <SDL.h>
#include <SDL_image.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/file_check.h"
#include "platform/web/page_turn.h"
#include "platform/web/picture_decode.h"
#include "platform/wraps/wraps.h"

namespace {
bool ends_with(const char* file, const char* ending) {
    size_t n = std::strlen(file), m = std::strlen(ending);
    return n >= m && strcasecmp(file + n - m, ending) == 0;
}

// No picture of the game's is near this; a file larger is not read.
constexpr uint64_t largest_file = uint64_t(64) << 20;

bool read_whole(const char* file, std::vector<Uint8>& bytes) {
    std::string reason;
    uint64_t size = 0;
    std::FILE* f = open_regular_file(file, reason, &size);
    if (!f) return false;
    if (size > largest_file) {
        std::fclose(f);
        return false;
    }
    Uint8 chunk[4096];
    for (size_t n; bytes.size() <= largest_file && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    const bool read = !std::ferror(f) && bytes.size() <= largest_file;
    std::fclose(f);
    return read;
}

SDL_Surface* load(const char* file, SDL_Surface* (*decode)(const Uint8*, size_t)) {
    std::vector<Uint8> bytes;
    if (!read_whole(file, bytes) || bytes.empty()) return nullptr;
    return decode(bytes.data(), bytes.size());
}
}  // namespace

SDL_Surface* __wrap_IMG_Load(const char* file) {
    if (!file) return nullptr;
    SDL_Surface* picture = ends_with(file, ".png")   ? load(file, decode_png)
                           : ends_with(file, ".bmp") ? load(file, decode_bmp)
                                                     : nullptr;
    if (!picture) SDL_SetError("can't load the picture %s", file);
    // A screen loads its pictures in a row: one decode a task.
    give_the_page_a_turn();
    return picture;
}
