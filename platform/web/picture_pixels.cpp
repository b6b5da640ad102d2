/*
 * Reads a PNG a second time with libpng once SDL's loader has returned its surface, and keeps the
 * bytes in a table keyed by the surface's address. An entry must go when its surface is freed, or
 * a later surface at that address could be answered with the old picture's bytes.
 */
#include "platform/web/picture_pixels.h"

#include <SDL_image.h>
#include <png.h>

#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/wraps/wraps.h"

namespace {
std::unordered_map<SDL_Surface*, std::vector<uint8_t>> pixels_of;

bool png_name(const char* file) {
    size_t n = std::strlen(file);
    return n >= 4 && strcasecmp(file + n - 4, ".png") == 0;
}

bool decode(const char* file, int w, int h, std::vector<uint8_t>& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file)) return false;
    image.format = PNG_FORMAT_RGBA;
    // Readers step through the bytes by the surface's w and h, so a size that differs gives no
    // entry.
    if (int(image.width) != w || int(image.height) != h) {
        png_image_free(&image);
        return false;
    }
    // Four bytes a pixel: a 3 by 2 picture takes 24.
    out.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}
}  // namespace

extern "C" SDL_Surface* __wrap_IMG_Load(const char* file) {
    SDL_Surface* picture = __real_IMG_Load(file);
    if (picture && file && png_name(file)) {
        std::vector<uint8_t> pixels;
        if (decode(file, picture->w, picture->h, pixels)) pixels_of[picture] = std::move(pixels);
    }
    return picture;
}

const uint8_t* picture_pixels(SDL_Surface* picture) {
    auto found = pixels_of.find(picture);
    return found == pixels_of.end() ? nullptr : found->second.data();
}

void forget_picture(SDL_Surface* picture) { pixels_of.erase(picture); }
