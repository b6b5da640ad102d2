/*
 * Copies SDL's video surface into a buffer of fixed width, from which a frame is hashed or written
 * out as a picture. capture_frame alone reads the surface: it tries a quick copy for four-byte
 * formats and falls back on SDL_GetRGB for the rest. frame_digest and write_snap both start from
 * it and then use the visible columns only, so the padding at the right of each row reaches
 * neither a digest nor a snap.
 */
#include "platform/host/frame_capture.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "platform/console/display.h"

namespace {

// A 32-bit surface with whole bytes for red, green and blue, as the video
// surface is on every desktop driver: a shift per channel, no lookup per pixel.
bool capture_whole_bytes(const SDL_Surface* surface, uint32_t* pixels) {
    const SDL_PixelFormat* f = surface->format;
    // The browser's SDL leaves the shifts at 0: only masks that agree with them count.
    if (f->BytesPerPixel != 4 || f->palette || f->Rmask != 0xFFu << f->Rshift || f->Gmask != 0xFFu << f->Gshift ||
        f->Bmask != 0xFFu << f->Bshift)
        return false;
    // A wider surface is cropped to the buffer, and a narrower one leaves columns that the last
    // loop of the row blanks.
    const int w = surface->w < display_buffer_width ? surface->w : display_buffer_width;
    for (int y = 0; y < display_height; ++y) {
        uint32_t* out = pixels + y * display_buffer_width;
        int x = 0;
        // Below the surface's bottom x stays 0, so the whole row is blanked and no pixel past the
        // surface is read.
        if (y < surface->h) {
            const auto* in =
                reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
            for (; x < w; ++x) {
                Uint32 v = in[x];
                // With shifts 16, 8 and 0 for red, green and blue, 0x00112233 becomes 0x00332211.
                out[x] = (v >> f->Rshift & 0xFF) | (v >> f->Gshift & 0xFF) << 8 | (v >> f->Bshift & 0xFF) << 16;
            }
        }
        for (; x < display_buffer_width; ++x) out[x] = 0;
    }
    return true;
}

}  // namespace

bool capture_frame(uint32_t* pixels) {
    SDL_Surface* surface = SDL_GetVideoSurface();
    if (!surface) return false;
    // A surface that needs locking has valid pixels only until it is unlocked, so each return
    // below unlocks first.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    // A refusal comes before any pixel is written, so the slow path starts afresh.
    if (capture_whole_bytes(surface, pixels)) {
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        return true;
    }
    const SDL_PixelFormat* format = surface->format;
    int bytes = format->BytesPerPixel;
    for (int y = 0; y < display_height; ++y) {
        uint32_t* out = pixels + y * display_buffer_width;
        for (int x = 0; x < display_buffer_width; ++x) {
            if (x >= surface->w || y >= surface->h) {
                out[x] = 0;
                continue;
            }
            const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * bytes;
            Uint32 value = 0;
            switch (bytes) {
                case 1: value = *p; break;
                case 2: value = *reinterpret_cast<const Uint16*>(p); break;
                case 3: value = Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16; break;
                default: value = *reinterpret_cast<const Uint32*>(p); break;
            }
            Uint8 r, g, b;
            // SDL looks up palette colours and widens narrow channels to 0..255, which plain
            // shifts would not do.
            SDL_GetRGB(value, const_cast<SDL_PixelFormat*>(format), &r, &g, &b);
            out[x] = Uint32(r) | Uint32(g) << 8 | Uint32(b) << 16;
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

// The product wraps at 64 bits, as FNV-1a wants. Passing one call's result as the next call's hash
// gives the same value as one call over both pieces joined.
uint64_t fnv1a_64(const void* bytes, size_t size, uint64_t hash) {
    const auto* byte = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ byte[i]) * 0x100000001b3ull;
    return hash;
}

bool frame_digest(uint64_t& digest) {
    // Of no destructor: the last digest is taken in an exit handler.
    static uint32_t frame[display_buffer_width * display_height];
    if (!capture_frame(frame)) return false;
    uint64_t hash = fnv1a_64_start;
    for (int y = 0; y < display_height; ++y) {
        const uint32_t* row = frame + size_t(y) * display_buffer_width;
        for (int x = 0; x < display_width; ++x) {
            const uint32_t v = row[x];
            // Red, green, blue is also the order write_snap stores, so changing one without the
            // other would part the digest from the snap's bytes.
            hash = (hash ^ (v & 0xFF)) * 0x100000001b3ull;
            hash = (hash ^ (v >> 8 & 0xFF)) * 0x100000001b3ull;
            hash = (hash ^ (v >> 16 & 0xFF)) * 0x100000001b3ull;
        }
    }
    digest = hash;
    return true;
}

bool write_snap(const std::string& path) {
    std::vector<uint32_t> frame(size_t(display_buffer_width) * display_height);
    // Captured before the file is opened, so that without a video surface an older snap at that
    // path is not emptied.
    if (!capture_frame(frame.data())) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", display_width, display_height);
    std::vector<uint8_t> row(display_width * 3);
    for (int y = 0; y < display_height; ++y) {
        for (int x = 0; x < display_width; ++x) {
            uint32_t v = frame[size_t(y) * display_buffer_width + x];
            row[3 * x] = uint8_t(v);
            row[3 * x + 1] = uint8_t(v >> 8);
            row[3 * x + 2] = uint8_t(v >> 16);
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    return std::fclose(file) == 0;
}
