#include "platform/host/shown_frames.h"

#include "platform/console/display.h"
#include "platform/host/frame_capture.h"

namespace {
bool digesting = false;
bool presents = true;
uint64_t shown = shown_frames_start;

constexpr uint64_t lane_factor = 0x9fb21c651e98df25ull;
constexpr uint64_t chain_factor = 0xff51afd7ed558ccdull;

uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= chain_factor;
    h ^= h >> 29;
    return h;
}

// A row's digest as NH (the universal hash of UMAC): pixels in pairs, each
// pixel plus a key of its column, the two multiplied into 64 bits, and the
// products summed; then the rows chained. One multiply for two pixels, in
// four independent sums.
struct Column_keys {
    uint32_t key[display_width];
    constexpr Column_keys() : key() {
        uint64_t z = 0;
        for (uint32_t& k : key) {
            z += 0x9e3779b97f4a7c15ull;
            uint64_t v = (z ^ z >> 30) * 0xbf58476d1ce4e5b9ull;
            v = (v ^ v >> 27) * 0x94d049bb133111ebull;
            k = uint32_t(v ^ v >> 31);
        }
    }
};
constexpr Column_keys keys;

struct Lanes {
    uint64_t chain = shown_frames_start;
    static_assert(display_width % 8 == 0, "rows of whole groups of eight pixels");
    // A row of display_width pixels.
    void row(const uint32_t* words) {
        uint64_t sum[4] = {0, 0, 0, 0};
        for (int x = 0; x < display_width; x += 8)
            for (int l = 0; l < 4; ++l)
                sum[l] += uint64_t(uint32_t(words[x + 2 * l] + keys.key[x + 2 * l])) *
                          uint32_t(words[x + 2 * l + 1] + keys.key[x + 2 * l + 1]);
        chain = mix(chain ^ (sum[0] + sum[1] * 3 + sum[2] * 5 + sum[3] * 7)) * lane_factor;
    }
    uint64_t result() const { return mix(chain); }
};

// A mask of whole bytes: its shift, or -1.
int byte_shift(Uint32 mask) {
    for (int s = 0; s <= 24; s += 8)
        if (mask == 0xFFu << s) return s;
    return -1;
}

template <int r, int g, int b>
void canonical_row(const Uint32* in, uint32_t* out, int n) {
    for (int x = 0; x < n; ++x) {
        const Uint32 v = in[x];
        out[x] = (v >> r & 0xFF) | (v >> g & 0xFF) << 8 | (v >> b & 0xFF) << 16;
    }
}

void canonical_row(const Uint32* in, uint32_t* out, int n, int r, int g, int b) {
    if (r == 16 && g == 8 && b == 0) return canonical_row<16, 8, 0>(in, out, n);
    if (r == 0 && g == 8 && b == 16) return canonical_row<0, 8, 16>(in, out, n);
    for (int x = 0; x < n; ++x) {
        const Uint32 v = in[x];
        out[x] = (v >> r & 0xFF) | (v >> g & 0xFF) << 8 | (v >> b & 0xFF) << 16;
    }
}
}  // namespace

uint64_t shown_frame_digest(const SDL_Surface* screen) {
    Lanes lanes;
    const SDL_PixelFormat* f = screen->format;
    const int r = byte_shift(f->Rmask), g = byte_shift(f->Gmask), b = byte_shift(f->Bmask);
    SDL_Surface* s = const_cast<SDL_Surface*>(screen);
    const bool whole = f->BytesPerPixel == 4 && !f->palette && r >= 0 && g >= 0 && b >= 0 &&
                       screen->w >= display_width && screen->h >= display_height;
    if (whole && (!SDL_MUSTLOCK(s) || SDL_LockSurface(s) == 0)) {
        uint32_t row[display_width];
        for (int y = 0; y < display_height; ++y) {
            const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            canonical_row(in, row, display_width, r, g, b);
            lanes.row(row);
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        return lanes.result();
    }
    // Any other layout, read through SDL pixel by pixel: the same words.
    // Of no destructor, as a flip may come in an exit handler.
    static uint32_t frame[display_buffer_width * display_height];
    if (screen != SDL_GetVideoSurface() || !capture_frame(frame)) return 0;
    for (int y = 0; y < display_height; ++y) lanes.row(frame + size_t(y) * display_buffer_width);
    return lanes.result();
}

void digest_shown_frames() { digesting = true; }

void frame_shown(const SDL_Surface* screen) {
    if (!digesting || !screen) return;
    shown = mix(shown ^ shown_frame_digest(screen)) * lane_factor;
}

uint64_t take_shown_frames() {
    const uint64_t taken = shown;
    shown = shown_frames_start;
    return taken;
}

void present_nothing() { presents = false; }
bool presenting() { return presents; }
