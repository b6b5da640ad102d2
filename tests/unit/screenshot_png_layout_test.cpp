// What a screenshot file holds, chunk by chunk.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screenshot/screenshot_writer.h"
#include "tests/support/run_program.h"
#include "tests/unit/screenshot_fixture.h"

namespace {

struct chunk {
    std::string type;
    std::string data;
};

uint32_t big_endian(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint32_t(uint8_t(s[at + 3]));
}

// The chunks after the signature; empty when the signature or a length is wrong.
std::vector<chunk> chunks_of(const std::string& file) {
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    std::vector<chunk> found;
    if (file.compare(0, signature.size(), signature) != 0) return found;
    size_t at = signature.size();
    while (at + 12 <= file.size()) {
        uint32_t length = big_endian(file, at);
        if (at + 12 + length > file.size()) return {};
        found.push_back({file.substr(at + 4, 4), file.substr(at + 8, length)});
        at += 12 + length;
    }
    if (at != file.size()) return {};
    return found;
}

uint32_t gradient(int x, int y) { return uint32_t(x * 7 + y * 13) & 0x00FFFFFF; }

TEST(ScreenshotPngLayout, HoldsOnlyHeaderImageDataAndEnd) {
    std::vector<uint8_t> buffer = shot_test::pixels_of(4, 512, 272, gradient);
    shot_test::reported = {0, buffer.data(), 512, 3};
    shot_test::scratch_dir dir;
    std::string path = dir.file("shot.png");
    write_screenshot(path.c_str(), shot_test::query_reported);

    std::vector<chunk> chunks = chunks_of(test_support::read_file(path));
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    for (size_t i = 1; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i].type, "IDAT") << "chunk " << i;

    const std::string& header = chunks.front().data;
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(big_endian(header, 0), 480u);
    EXPECT_EQ(big_endian(header, 4), 272u);
    EXPECT_EQ(int(header[8]), 8);   // bit depth
    EXPECT_EQ(int(header[9]), 2);   // colour type: RGB
    EXPECT_EQ(int(header[10]), 0);  // compression
    EXPECT_EQ(int(header[11]), 0);  // filter
    EXPECT_EQ(int(header[12]), 0);  // no interlace
}

}  // namespace
