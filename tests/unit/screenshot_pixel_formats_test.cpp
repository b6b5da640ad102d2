// The capture over frame buffers made here, in every pixel format, read back
// with libpng.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "screenshot/screenshot_writer.h"
#include "tests/support/run_program.h"
#include "tests/unit/screenshot_fixture.h"

namespace {

using shot_test::frame;
using shot_test::scratch_dir;
using test_support::Image;

struct colour_case {
    uint32_t pixel;
    uint8_t red, green, blue;
};

struct format_cases {
    int format;
    int size;
    std::vector<colour_case> cases;
};

// Each channel's lowest and highest bit on its own, then the edges of the table.
// clang-format off
const format_cases conversions[] = {
    {0, 2,
     {{0xFFFF, 248, 252, 248}, {0x001F, 248, 0, 0}, {0xF800, 0, 0, 248}, {0x07E0, 0, 252, 0},
      {0x0001, 8, 0, 0}, {0x0010, 128, 0, 0}, {0x0020, 0, 4, 0}, {0x0400, 0, 128, 0},
      {0x0800, 0, 0, 8}, {0x8000, 0, 0, 128}, {0x0000, 0, 0, 0}}},
    {1, 2,
     {{0xFFFF, 248, 248, 248}, {0x7FFF, 248, 248, 248}, {0x8000, 0, 0, 0}, {0x03E0, 0, 248, 0},
      {0x0001, 8, 0, 0}, {0x0010, 128, 0, 0}, {0x0020, 0, 8, 0}, {0x0200, 0, 128, 0},
      {0x0400, 0, 0, 8}, {0x4000, 0, 0, 128}}},
    {2, 2,
     {{0xFFFF, 240, 240, 240}, {0x0FFF, 240, 240, 240}, {0xF000, 0, 0, 0}, {0x0001, 16, 0, 0},
      {0x0008, 128, 0, 0}, {0x0010, 0, 16, 0}, {0x0080, 0, 128, 0}, {0x0100, 0, 0, 16},
      {0x0800, 0, 0, 128}}},
    {3, 4,
     {{0xFFFFFFFF, 255, 255, 255}, {0x00FFFFFF, 255, 255, 255}, {0x000000FF, 255, 0, 0},
      {0xFF000000, 0, 0, 0}, {0x00000001, 1, 0, 0}, {0x00000080, 128, 0, 0},
      {0x00000100, 0, 1, 0}, {0x00008000, 0, 128, 0}, {0x00010000, 0, 0, 1},
      {0x00800000, 0, 0, 128}, {0x00123456, 0x56, 0x34, 0x12}}},
};
// clang-format on

const format_cases* current;  // the table the pixel pattern below draws from

// Neighbours differ and the pattern shifts from row to row, so a wrong pixel
// size or row length shows up as well as a wrong conversion.
size_t case_at(int x, int y) { return size_t(x + 3 * y) % current->cases.size(); }
uint32_t case_pixel(int x, int y) { return current->cases[case_at(x, y)].pixel; }

Image capture(const scratch_dir& dir, const frame& f) {
    shot_test::reported = f;
    std::string path = dir.file("shot.png");
    write_screenshot(path.c_str(), shot_test::query_reported);
    return test_support::read_png(path);
}

TEST(ScreenshotPixelFormats, ConvertsEveryPixelByItsFormat) {
    for (const auto& table : conversions) {
        SCOPED_TRACE("format " + std::to_string(table.format));
        current = &table;
        std::vector<uint8_t> buffer = shot_test::pixels_of(table.size, 512, 272, case_pixel);
        scratch_dir dir;
        Image image = capture(dir, {0, buffer.data(), 512, table.format});
        ASSERT_EQ(image.width, 480);
        ASSERT_EQ(image.height, 272);
        int wrong = 0;
        for (int y = 0; y < 272; ++y)
            for (int x = 0; x < 480; ++x) {
                const colour_case& c = table.cases[case_at(x, y)];
                const uint8_t* got = image.at(x, y);
                if (got[0] == c.red && got[1] == c.green && got[2] == c.blue) continue;
                if (wrong++ == 0)
                    ADD_FAILURE() << "pixel 0x" << std::hex << c.pixel << std::dec << " at (" << x << ", " << y
                                  << ") gave " << int(got[0]) << "," << int(got[1]) << "," << int(got[2]);
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Memory that faults when touched, so a test proves what the capture never reads.
struct guarded_region {
    size_t length = 0;
    uint8_t* base = nullptr;
    uint8_t* guard = nullptr;  // first byte of the unreadable page after `usable` bytes
    explicit guarded_region(size_t usable) {
        size_t page = size_t(sysconf(_SC_PAGESIZE));
        size_t pages = (usable + page - 1) / page;
        length = (pages + 1) * page;
        void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
        if (base) {
            guard = base + pages * page;
            mprotect(guard, page, PROT_NONE);
        }
    }
    ~guarded_region() {
        if (base) munmap(base, length);
    }
    // Where a buffer of `bytes` must start to end right at the guard page.
    uint8_t* ending_at_guard(size_t bytes) const { return guard - bytes; }
};

TEST(ScreenshotPixelFormats, UnknownFormatGivesBlackAndReadsNothing) {
    guarded_region nothing(0);  // start points at the unreadable page itself
    ASSERT_NE(nothing.base, nullptr);
    for (int format : {4, -1, 255}) {
        SCOPED_TRACE("format " + std::to_string(format));
        scratch_dir dir;
        Image image = capture(dir, {0, nothing.guard, 512, format});
        ASSERT_EQ(image.width, 480);
        ASSERT_EQ(image.height, 272);
        EXPECT_EQ(image.rgb, std::vector<uint8_t>(480 * 272 * 3, 0));
    }
}

// Red and blue carry x, green carries y: every pixel says where it came from.
uint32_t position_pixel(int x, int y) {
    if (x >= 480) return 0x00FF00FF;  // marker: must never reach the picture
    return uint32_t(x & 0xFF) | uint32_t(y & 0xFF) << 8 | uint32_t(x >> 8) << 16;
}

TEST(ScreenshotPixelFormats, ReadsRowsAtBufferWidthAndNeverPastColumn479) {
    std::vector<uint8_t> full = shot_test::pixels_of(4, 512, 272, position_pixel);
    // The buffer stops right after pixel (479, 271): one byte further faults.
    size_t used = (size_t(271) * 512 + 480) * 4;
    guarded_region region(used);
    ASSERT_NE(region.base, nullptr);
    uint8_t* start = region.ending_at_guard(used);
    std::memcpy(start, full.data(), used);

    scratch_dir dir;
    Image image = capture(dir, {0, start, 512, 3});
    ASSERT_EQ(image.width, 480);
    ASSERT_EQ(image.height, 272);
    int wrong = 0;
    for (int y = 0; y < 272; ++y)
        for (int x = 0; x < 480; ++x) {
            const uint8_t* got = image.at(x, y);
            if (got[0] == (x & 0xFF) && got[1] == (y & 0xFF) && got[2] == (x >> 8)) continue;
            if (wrong++ == 0)
                ADD_FAILURE() << "(" << x << ", " << y << ") holds " << int(got[0]) << "," << int(got[1]) << ","
                              << int(got[2]);
        }
    EXPECT_EQ(wrong, 0);
}

TEST(ScreenshotPixelFormats, AsksForTheFrameOnceWithALatchMode) {
    std::vector<uint8_t> buffer(512 * 272 * 4, 0x40);
    scratch_dir dir;
    shot_test::queries = 0;
    shot_test::last_sync = 0;
    capture(dir, {0, buffer.data(), 512, 3});
    EXPECT_EQ(shot_test::queries, 1);
    EXPECT_NE(shot_test::last_sync, 0);
}

}  // namespace
