// The game draws its pictures at fixed places and relies on their sizes,
// colour keys and alpha channels; these tests hold data/ to that.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/debug_font.h"

namespace {

// Checks the shipped assets by decoding them and comparing their properties with fixed
// expectations. Pictures go through load, which owns the SDL surface, then pixel, which turns any
// pixel format into RGBA, and mean_colour, which averages a whole picture. Sounds and music skip
// SDL: read_file takes the raw bytes, and le16 and le32 pick fields out of the headers. The last
// two tests examine the debug font's table in memory instead of a file. Each test loads what it
// needs, so they can run in any order.
std::string data_path(const std::string& name) { return std::string(PELLORIX_SOURCE_DIR) + "/data/" + name; }

// A file that can't be opened gives an empty vector, not an error, so callers must check the size
// before they index.
std::vector<uint8_t> read_file(const std::string& name) {
    std::ifstream in(data_path(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Low byte first: 0x22 0x56 gives 0x5622, which is 22050. There is no bounds check; at + 1 must
// lie inside the vector.
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    // The high half is widened to unsigned before the shift; as a promoted int, a value of 0x8000
    // or more would run into the sign bit.
    return static_cast<uint32_t>(le16(b, at)) | static_cast<uint32_t>(le16(b, at + 2)) << 16;
}

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// The result is empty when the picture can't be loaded, so tests assert on it before use. Video is
// started on the first call only.
Surface load(const std::string& name) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_Init(SDL_INIT_VIDEO);
    return Surface(IMG_Load(data_path(name).c_str()));
}

struct Rgba {
    uint8_t r, g, b, a;
    // Exact white only, whatever the alpha: 254 in one channel already counts as coloured.
    bool white() const { return r == 255 && g == 255 && b == 255; }
};

// Needs x and y inside the surface.
Rgba pixel(SDL_Surface* s, int x, int y) {
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    // Rows are stepped by pitch, not by width times pixel size, because SDL may pad them.
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    switch (s->format->BytesPerPixel) {
        case 1: v = p[0]; break;
        case 2: v = *reinterpret_cast<const Uint16*>(p); break;
        case 3:
            // No integer type is three bytes wide, so the value is put together by hand in the
            // machine's byte order, as the format's masks expect.
            v = SDL_BYTEORDER == SDL_LIL_ENDIAN ? (p[0] | p[1] << 8 | p[2] << 16) : (p[2] | p[1] << 8 | p[0] << 16);
            break;
        default: v = *reinterpret_cast<const Uint32*>(p); break;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    Rgba c{};
    // For a format without an alpha channel SDL reports alpha as 255.
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// Averages each channel over the whole picture, background included and alpha ignored. The surface
// must have at least one pixel.
std::array<double, 3> mean_colour(SDL_Surface* s) {
    std::array<double, 3> sum{0, 0, 0};
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Rgba c = pixel(s, x, y);
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
        }
    for (double& v : sum) v /= double(s->w) * s->h;
    return sum;
}

enum class Alpha { none, present };

struct PictureCase {
    const char* file;
    int w, h;
    Alpha alpha;
};

// none: drawn opaque or with a colour key, so an alpha channel would change
// how SDL blits them. present: they need per-pixel transparency.
// clang-format off
const PictureCase pictures[] = {
    {"menu.png", 480, 272, Alpha::none},
    {"menu_w.png", 480, 272, Alpha::none},
    {"monde.png", 480, 272, Alpha::none},
    {"monde2.png", 480, 272, Alpha::none},
    {"monde3.png", 480, 272, Alpha::none},
    {"mondeb.png", 130, 90, Alpha::none},
    {"monde2b.png", 130, 90, Alpha::none},
    {"monde3b.png", 130, 90, Alpha::none},
    {"selecteur.bmp", 170, 130, Alpha::none},
    {"play.bmp", 160, 60, Alpha::none},
    {"play_p.bmp", 160, 60, Alpha::none},
    {"exit.bmp", 160, 60, Alpha::none},
    {"exit_p.bmp", 160, 60, Alpha::none},
    {"vie1.bmp", 450, 20, Alpha::none},
    {"ennemy/plix1.png", 32, 32, Alpha::none},
    {"tarvonel/vaisseaux.png", 36, 32, Alpha::present},
    {"PAUSE.png", 480, 272, Alpha::present},
};
// clang-format on

TEST(DataFiles, PicturesHaveTheSizeAndChannelsTheGameDrawsThemWith) {
    for (const PictureCase& c : pictures) {
        SCOPED_TRACE(c.file);
        Surface s = load(c.file);
        // A picture that fails to load ends the whole test, as the checks below would dereference
        // null; a wrong size or format lets the remaining pictures be checked.
        ASSERT_TRUE(s) << IMG_GetError();
        EXPECT_EQ(s->w, c.w);
        EXPECT_EQ(s->h, c.h);
        // A palette would mean an indexed picture, which is refused for both kinds.
        EXPECT_EQ(s->format->palette, nullptr);
        if (c.alpha == Alpha::none) {
            EXPECT_EQ(s->format->Amask, 0u);
            // 32 bits without an alpha mask is accepted: the fourth byte is then mere padding.
            EXPECT_TRUE(s->format->BitsPerPixel == 24 || s->format->BitsPerPixel == 32);
        } else {
            EXPECT_NE(s->format->Amask, 0u);
        }
    }
}

TEST(DataFiles, SelectorIsAColouredFrameRoundAWhiteHole) {
    Surface sel = load("selecteur.bmp");
    ASSERT_TRUE(sel);
    // it is drawn 20 px up and left of a thumbnail and must surround it
    for (const char* thumb : {"mondeb.png", "monde2b.png", "monde3b.png"}) {
        Surface t = load(thumb);
        ASSERT_TRUE(t) << thumb;
        // 20 px on both sides: 130 + 40 = 170 wide and 90 + 40 = 130 high.
        EXPECT_EQ(sel->w, t->w + 40) << thumb;
        EXPECT_EQ(sel->h, t->h + 40) << thumb;
    }
    int wrong = 0;
    for (int y = 0; y < sel->h; ++y)
        for (int x = 0; x < sel->w; ++x) {
            // Distance to the nearest edge, 0 on the border itself: (10, 50) has depth 10. Depths
            // 6 to 19 may be either colour, which leaves room for the frame's inner shape.
            int depth = std::min(std::min(x, y), std::min(sel->w - 1 - x, sel->h - 1 - y));
            bool white = pixel(sel.get(), x, y).white();
            if ((depth >= 20 && !white) || (depth < 6 && white)) {
                // Only the first wrong pixel is printed, so a bad picture doesn't flood the log;
                // the total is checked after the loops.
                if (wrong++ == 0) ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
            }
        }
    EXPECT_EQ(wrong, 0);
}

TEST(DataFiles, EnemyStandsOnWhiteAndHasNoWhiteOfItsOwn) {
    Surface e = load("ennemy/plix1.png");
    ASSERT_TRUE(e);
    const int w = e->w, h = e->h;
    // The first element spells out std::pair so that the type of the bare braces after it can be
    // deduced.
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
        EXPECT_TRUE(pixel(e.get(), x, y).white()) << x << "," << y;
    EXPECT_FALSE(pixel(e.get(), w / 2, h / 2).white());
    // White reached from the edge is background; white anywhere else would be
    // a see-through hole in the creature.
    std::vector<char> seen(w * h, 0);
    std::vector<std::pair<int, int>> todo;
    // The fill starts from the whole border, not just the corners, so background cut off by a limb
    // touching the edge is still reached. Corners go in twice, which the seen check absorbs.
    for (int x = 0; x < w; ++x) todo.insert(todo.end(), {{x, 0}, {x, h - 1}});
    for (int y = 0; y < h; ++y) todo.insert(todo.end(), {{0, y}, {w - 1, y}});
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        // Neighbours are pushed unchecked and sorted out here; the bounds tests must come before
        // the index into seen.
        if (x < 0 || y < 0 || x >= w || y >= h || seen[y * w + x]) continue;
        if (!pixel(e.get(), x, y).white()) continue;
        seen[y * w + x] = 1;
        // Four neighbours, no diagonals: white that touches the background only at a corner counts
        // as a hole.
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixel(e.get(), x, y).white()) {
                EXPECT_TRUE(seen[y * w + x]) << x << "," << y;
            }
}

TEST(DataFiles, ShipIsSolidOnATransparentGround) {
    Surface s = load("tarvonel/vaisseaux.png");
    ASSERT_TRUE(s);
    for (auto [x, y] : {std::pair{0, 0}, {s->w - 1, 0}, {0, s->h - 1}, {s->w - 1, s->h - 1}})
        EXPECT_EQ(pixel(s.get(), x, y).a, 0) << x << "," << y;
    EXPECT_EQ(pixel(s.get(), s->w / 2, s->h / 2).a, 255);
}

TEST(DataFiles, PauseIsATranslucentVeilWithSolidLetters) {
    Surface p = load("PAUSE.png");
    ASSERT_TRUE(p);
    Rgba corner = pixel(p.get(), 0, 0);
    EXPECT_GT(corner.a, 60);
    EXPECT_LT(corner.a, 230);
    int solid = 0;
    // Counts the fully opaque pixels along the middle row, where the letters must cross it.
    for (int x = 0; x < p->w; ++x) solid += pixel(p.get(), x, p->h / 2).a == 255;
    EXPECT_GT(solid, 40);
}

TEST(DataFiles, HighlightedButtonsStandOutFromPlainOnes) {
    for (const char* name : {"play", "exit"}) {
        SCOPED_TRACE(name);
        Surface plain = load(std::string(name) + ".bmp");
        Surface lit = load(std::string(name) + "_p.bmp");
        ASSERT_TRUE(plain && lit);
        // The usual luma weights add up to 1, so the result stays on the 0 to 255 scale and the
        // margin of 60 is in those same levels.
        auto luma = [](const std::array<double, 3>& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; };
        EXPECT_GT(luma(mean_colour(lit.get())), luma(mean_colour(plain.get())) + 60);
    }
}

TEST(DataFiles, EachThumbnailLooksLikeItsOwnWorld) {
    const char* worlds[] = {"monde.png", "monde2.png", "monde3.png"};
    const char* thumbs[] = {"mondeb.png", "monde2b.png", "monde3b.png"};
    std::array<double, 3> world_mean[3], thumb_mean[3];
    for (int i = 0; i < 3; ++i) {
        // Both surfaces are freed at the end of each round; only their means are kept for the
        // comparison.
        Surface w = load(worlds[i]), t = load(thumbs[i]);
        ASSERT_TRUE(w && t) << worlds[i];
        world_mean[i] = mean_colour(w.get());
        thumb_mean[i] = mean_colour(t.get());
    }
    auto dist = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != j) {
                // Strictly nearer: a thumbnail equally far from two worlds fails.
                EXPECT_LT(dist(thumb_mean[i], world_mean[i]), dist(thumb_mean[i], world_mean[j]))
                    << thumbs[i] << " looks more like " << worlds[j];
            }
}

struct SoundCase {
    const char* file;
    double min_seconds, max_seconds;
};

const SoundCase sounds[] = {
    {"audio/selection.wav", 0.08, 0.15},
    {"audio/shoot.wav", 0.05, 0.08},
};

TEST(DataFiles, SoundEffectsAre16BitPcmAt22050Hz) {
    for (const SoundCase& c : sounds) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> b = read_file(c.file);
        ASSERT_GE(b.size(), 44u);
        ASSERT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
        ASSERT_EQ(std::memcmp(b.data() + 8, "WAVE", 4), 0);
        int channels = 0;
        size_t data_at = 0, data_size = 0;
        // Chunks follow the 12-byte RIFF header in no assumed order, and unknown ones are skipped.
        // The condition guarantees a full 8-byte chunk header to read.
        for (size_t at = 12; at + 8 <= b.size();) {
            uint32_t size = le32(b, at + 4);
            if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
                EXPECT_EQ(le16(b, at + 8), 1) << "not PCM";
                channels = le16(b, at + 10);
                EXPECT_EQ(le32(b, at + 12), 22050u);
                EXPECT_EQ(le16(b, at + 22), 16);
            } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
                data_at = at + 8;
                data_size = size;
            }
            // Chunks are padded to even length: a size of 5 moves on by 8 + 5 + 1 = 14.
            at += 8 + size + (size & 1);
        }
        // Also catches a missing format chunk, which leaves channels at 0 and would make the
        // division below meaningless.
        ASSERT_TRUE(channels == 1 || channels == 2);
        ASSERT_NE(data_at, 0u);
        ASSERT_LE(data_at + data_size, b.size());
        // Two bytes per sample: 4410 bytes of mono last 4410 / 44100 = 0.1 s.
        double seconds = data_size / (2.0 * channels * 22050);
        EXPECT_GE(seconds, c.min_seconds);
        EXPECT_LE(seconds, c.max_seconds);
        // heard at once: something loud within the first 5 ms
        int loudest = 0;
        // 5 ms is 110 whole frames, times the channels. The second condition stops at the end of
        // shorter data. Samples are widened to int before abs, so -32768 becomes 32768.
        for (size_t i = 0; i < size_t(22050 * 0.005) * channels && 2 * i + 1 < data_size; ++i)
            loudest = std::max(loudest, std::abs(int(int16_t(le16(b, data_at + 2 * i)))));
        EXPECT_GT(loudest, 1000);
    }
}

TEST(DataFiles, MusicIsStereoVorbisAt22050HzLastingAtLeast20Seconds) {
    std::vector<uint8_t> b = read_file("audio/fond.ogg");
    ASSERT_GT(b.size(), 64u);
    ASSERT_EQ(std::memcmp(b.data(), "OggS", 4), 0);
    // the first page holds the identification packet alone
    size_t packet = 27 + b[26];
    ASSERT_LT(packet + 16, b.size());
    ASSERT_EQ(std::memcmp(b.data() + packet, "\x01vorbis", 7), 0);
    // After the 7-byte signature come a 4-byte version, the channel count and the sample rate.
    EXPECT_EQ(b[packet + 11], 2);
    EXPECT_EQ(le32(b, packet + 12), 22050u);
    // the last page's granule position counts the samples
    size_t last = b.size() - 4;
    while (last > 0 && std::memcmp(b.data() + last, "OggS", 4) != 0) --last;
    // Reaching 0 means that no page follows the first.
    ASSERT_GT(last, 0u);
    // The position is 64 bits wide, so the high half is widened before its shift. It counts
    // samples per channel, so stereo needs no halving: 441000 is 20 s.
    uint64_t samples = le32(b, last + 6) | uint64_t(le32(b, last + 10)) << 32;
    EXPECT_GE(samples / 22050.0, 20.0);
}

// Counts the set bits of a glyph. The table starts at debug_font_first, so c must not be below it.
int ink(int c) {
    int n = 0;
    for (uint8_t row : debug_font[c - debug_font_first])
        for (int bit = 0; bit < 8; ++bit) n += (row >> bit) & 1;
    return n;
}

TEST(DebugFont, EveryPrintableGlyphHasInkAndSpaceHasNone) {
    EXPECT_EQ(ink(' '), 0);
    for (int c = '!'; c <= '~'; ++c) EXPECT_GT(ink(c), 0) << "'" << char(c) << "'";
}

TEST(DebugFont, GlyphsKeepAGapColumnAndAreAllDifferent) {
    for (int c = ' '; c <= '~'; ++c) {
        for (uint8_t row : debug_font[c - debug_font_first])
            EXPECT_EQ(row & 1, 0) << "'" << char(c) << "' touches its right neighbour";
        // Starting at c + 1 compares each pair once and never a glyph with itself. All 8 rows must
        // match for two to count as the same.
        for (int d = c + 1; d <= '~'; ++d)
            EXPECT_NE(std::memcmp(debug_font[c - debug_font_first], debug_font[d - debug_font_first], 8), 0)
                << "'" << char(c) << "' and '" << char(d) << "' are drawn the same";
    }
}

}  // namespace
