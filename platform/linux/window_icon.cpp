#include "platform/host/window_icon.h"

#include <SDL.h>
#include <png.h>

#include <vector>

void set_window_icon() {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, window_icon_png, window_icon_png_size)) return;
    // B, G, R, A in memory: one ARGB word each on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    std::vector<Uint32> pixels(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(pixels.data(), int(image.width), int(image.height), 32,
                                                 int(image.width * 4), 0x00FF0000, 0x0000FF00, 0x000000FF,
                                                 0xFF000000);
    if (!icon) return;
    // SDL keeps its own copy.
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}
