/*
 * Loads data files as tightly packed RGB and compares or cuts out rectangles of such images.
 * Images share one layout, three bytes a pixel with no padding, so rows can be copied and pixels
 * compared as raw bytes.
 */
#include "tests/support/pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace test_support {

Image load_picture(const std::string& data_path) {
    Image img;
    SDL_Surface* loaded = IMG_Load((std::string(PELLORIX_SOURCE_DIR) + "/data/" + data_path).c_str());
    if (!loaded) return img;
    SDL_Surface* rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, loaded->w, loaded->h, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    SDL_SetAlpha(loaded, 0, 255);  // a plain copy, even of a picture with alpha
    SDL_BlitSurface(loaded, nullptr, rgb, nullptr);
    img.width = rgb->w;
    img.height = rgb->h;
    img.rgb.resize(size_t(img.width) * img.height * 3);
    // Row by row, because a surface's pitch may be wider than width * 3.
    for (int y = 0; y < img.height; ++y)
        std::memcpy(&img.rgb[size_t(y) * img.width * 3], static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch,
                    size_t(img.width) * 3);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(loaded);
    return img;
}

int mismatches(const Image& frame, const Image& picture, int x, int y, const uint8_t* key) {
    int count = 0;
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px) {
            int fx = x + px, fy = y + py;
            // Pixels that fall outside the frame are neither compared nor counted.
            if (fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height) continue;
            const uint8_t* p = picture.at(px, py);
            if (key && std::memcmp(p, key, 3) == 0) continue;
            if (std::memcmp(p, frame.at(fx, fy), 3) != 0) ++count;
        }
    return count;
}

// Nothing is clipped here, unlike in mismatches: the rectangle has to lie inside the frame, since
// each row is copied as w * 3 bytes in one go.
Image crop(const Image& frame, int x, int y, int w, int h) {
    Image out;
    out.width = w;
    out.height = h;
    out.rgb.resize(size_t(w) * h * 3);
    for (int r = 0; r < h; ++r) std::memcpy(&out.rgb[size_t(r) * w * 3], frame.at(x, y + r), size_t(w) * 3);
    return out;
}

}  // namespace test_support
