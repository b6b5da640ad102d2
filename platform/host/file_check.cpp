#include "platform/host/file_check.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
using Bytes = std::string;

uint32_t le32(const Bytes& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint32_t be32(const Bytes& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}
uint16_t le16(const Bytes& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

const Bytes png_magic("\x89PNG\r\n\x1a\n", 8);
const Bytes bmp_magic("BM", 2);
const Bytes riff_magic("RIFF", 4);
const Bytes ogg_magic("OggS", 4);

// The file starts as that kind does, or is a start of its magic cut short.
enum class Start { other, whole, cut };
Start starts_as(const Bytes& b, const Bytes& magic) {
    if (b.size() < magic.size()) return magic.compare(0, b.size(), b) == 0 ? Start::cut : Start::other;
    return b.compare(0, magic.size(), magic) == 0 ? Start::whole : Start::other;
}

// Chunks of length, type, data and CRC, up to IEND.
bool png_cut(const Bytes& b) {
    for (size_t at = png_magic.size();;) {
        if (b.size() - at < 8) return true;
        const uint64_t length = be32(b, at);
        if (b.size() - at - 8 < length + 4) return true;
        if (b.compare(at + 4, 4, "IEND") == 0) return false;
        at += 8 + length + 4;
    }
}

// The file's own size in its header, and the rows of pixels its header says.
bool bmp_cut(const Bytes& b) {
    if (b.size() < 14) return true;
    const uint64_t file_size = le32(b, 2), pixels_at = le32(b, 10);
    if (file_size > b.size() || pixels_at > b.size()) return true;
    if (b.size() < 34) return b.size() < 18 || b.size() < 14 + uint64_t(le32(b, 14));
    if (le32(b, 14) < 40 || le32(b, 30) != 0) return false;  // another header, or compressed: the library knows
    const int64_t width = int32_t(le32(b, 18)), height = int32_t(le32(b, 22));
    const uint64_t row = ((uint64_t(width < 0 ? -width : width) * le16(b, 28) + 31) / 32) * 4;
    return pixels_at + row * uint64_t(height < 0 ? -height : height) > b.size();
}

// RIFF's size, and its chunks each whole.
bool wav_cut(const Bytes& b) {
    if (b.size() < 12) return true;
    if (uint64_t(le32(b, 4)) + 8 > b.size()) return true;
    for (size_t at = 12; b.size() - at >= 8;) {
        const uint64_t length = le32(b, at + 4);
        if (b.size() - at - 8 < length) return true;
        at += 8 + length + (length & 1);
    }
    return false;
}

// Pages whole, the last one the stream's end.
bool ogg_cut(const Bytes& b) {
    bool ended = false;
    for (size_t at = 0; at < b.size();) {
        if (b.size() - at < 27) return true;
        if (b.compare(at, 4, ogg_magic) != 0) return false;  // not cut: broken, which the library says
        const size_t segments = uint8_t(b[at + 26]);
        if (b.size() - at - 27 < segments) return true;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += uint8_t(b[at + 27 + i]);
        if (b.size() - at - 27 - segments < body) return true;
        ended = (b[at + 5] & 0x04) != 0;
        at += 27 + segments + body;
    }
    return !ended;
}

std::string system_reason(int error) {
    if (error == ENOENT) return "no such file";
    std::string reason = std::strerror(error);
    if (!reason.empty()) reason[0] = char(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
}
}  // namespace

std::string file_fault(const std::string& path, FileKind kind) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return system_reason(errno);
    if (S_ISDIR(st.st_mode)) return "a folder, not a file";
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return system_reason(errno);
    Bytes b;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) b.append(buffer, n);
    const bool failed = std::ferror(file);
    const int error = errno;
    std::fclose(file);
    if (failed) return system_reason(error);
    if (b.empty()) return "empty file";

    struct Kind {
        const Bytes& magic;
        bool (*cut)(const Bytes&);
    };
    const Kind pictures[] = {{png_magic, png_cut}, {bmp_magic, bmp_cut}};
    const Kind sounds[] = {{riff_magic, wav_cut}, {ogg_magic, ogg_cut}};
    for (const Kind& k : kind == FileKind::picture ? pictures : sounds) {
        switch (starts_as(b, k.magic)) {
            case Start::cut: return "file cut short";
            case Start::whole: return k.cut(b) ? "file cut short" : "";
            case Start::other: break;
        }
    }
    return kind == FileKind::picture ? "not a picture" : "not a sound";
}

std::string left_out_line(const std::string& path, const std::string& reason) {
    const std::string shown = path.rfind("./", 0) == 0 ? path.substr(2) : path;
    return "pellorix: can't read " + shown + " (" + reason + "): it is left out";
}
