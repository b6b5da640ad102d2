#include "platform/host/file_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Windows has no text-mode-free default, POSIX no O_BINARY.
#ifndef O_BINARY
#define O_BINARY 0
#endif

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

// A file read in pieces where its structure says, never whole: a file of
// any size is judged from its headers, in memory of a few hundred bytes.
struct Source {
    std::FILE* file;
    uint64_t size;
    bool failed = false;
    int error = 0;
    // Up to n bytes at at, fewer only past the file's end; zeros once a
    // read has failed, which the caller tells instead of what it found.
    Bytes at(uint64_t at, size_t n) {
        if (at >= size) return Bytes();
        if (n > size - at) n = size_t(size - at);
        Bytes b(n, '\0');
        if (failed) return b;
        if (std::fseek(file, long(at), SEEK_SET) != 0 || std::fread(&b[0], 1, n, file) != n) {
            failed = true;
            error = errno ? errno : EIO;
            b.assign(n, '\0');
        }
        return b;
    }
};

// A file of more pieces than this is no file of the game's: the library's
// reason stands.
constexpr int max_pieces = 1 << 16;

// The file starts as that kind does, or is a start of its magic cut short.
enum class Start { other, whole, cut };
Start starts_as(const Bytes& b, const Bytes& magic) {
    if (b.size() < magic.size()) return magic.compare(0, b.size(), b) == 0 ? Start::cut : Start::other;
    return b.compare(0, magic.size(), magic) == 0 ? Start::whole : Start::other;
}

// Chunks of length, type, data and CRC, up to IEND.
bool png_cut(Source& f) {
    for (uint64_t at = png_magic.size(), piece = 0; piece < max_pieces && !f.failed; ++piece) {
        if (f.size - at < 8) return true;
        const Bytes head = f.at(at, 8);
        if (head.size() < 8) return true;
        const uint64_t length = be32(head, 0);
        if (f.size - at - 8 < length + 4) return true;
        if (head.compare(4, 4, "IEND") == 0) return false;
        at += 8 + length + 4;
    }
    return false;
}

// The file's own size in its header, and the rows of pixels its header says.
bool bmp_cut(Source& f) {
    const Bytes b = f.at(0, 34);
    if (f.size < 14) return true;
    const uint64_t file_size = le32(b, 2), pixels_at = le32(b, 10);
    if (file_size > f.size || pixels_at > f.size) return true;
    if (f.size < 34) return f.size < 18 || f.size < 14 + uint64_t(le32(b, 14));
    if (le32(b, 14) < 40 || le32(b, 30) != 0) return false;  // another header, or compressed: the library knows
    const int64_t width = int32_t(le32(b, 18)), height = int32_t(le32(b, 22));
    const uint64_t row = ((uint64_t(width < 0 ? -width : width) * le16(b, 28) + 31) / 32) * 4;
    return pixels_at + row * uint64_t(height < 0 ? -height : height) > f.size;
}

// RIFF's size, and its chunks each whole.
bool wav_cut(Source& f) {
    if (f.size < 12) return true;
    if (uint64_t(le32(f.at(0, 8), 4)) + 8 > f.size) return true;
    for (uint64_t at = 12, piece = 0; at < f.size && f.size - at >= 8 && piece < max_pieces && !f.failed; ++piece) {
        const uint64_t length = le32(f.at(at, 8), 4);
        if (f.size - at - 8 < length) return true;
        at += 8 + length + (length & 1);
    }
    return false;
}

// Pages whole, the last one the stream's end.
bool ogg_cut(Source& f) {
    bool ended = false;
    for (uint64_t at = 0, piece = 0; at < f.size; ++piece) {
        if (piece == max_pieces || f.failed) return false;
        if (f.size - at < 27) return true;
        const Bytes head = f.at(at, 27);
        if (head.size() < 27) return true;
        if (head.compare(0, 4, ogg_magic) != 0) return false;  // not cut: broken, which the library says
        const size_t segments = uint8_t(head[26]);
        if (f.size - at - 27 < segments) return true;
        const Bytes table = f.at(at + 27, segments);
        if (table.size() < segments) return true;
        uint64_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += uint8_t(table[i]);
        if (f.size - at - 27 - segments < body) return true;
        ended = (head[5] & 0x04) != 0;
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

std::string kind_reason(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "not a file";
    return "";
}
}  // namespace

std::string not_a_file(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "";
    return kind_reason(st);
}

std::FILE* open_regular_file(const std::string& path, std::string& reason, uint64_t* size) {
    // Looked at before it is opened, so that no device is opened at all;
    // opened without waiting, and looked at again, so that a FIFO put in its
    // place in between can't hold the open.
    reason = not_a_file(path);
    if (!reason.empty()) return nullptr;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_BINARY);
    if (fd < 0) {
        reason = system_reason(errno);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !(reason = kind_reason(st)).empty()) {
        if (reason.empty()) reason = system_reason(errno);
        close(fd);
        return nullptr;
    }
    // O_NONBLOCK is nothing to a regular file's reads.
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        reason = system_reason(errno);
        close(fd);
        return nullptr;
    }
    if (size) *size = uint64_t(st.st_size);
    return file;
}

std::string file_fault(const std::string& path, FileKind kind) {
    std::string reason;
    uint64_t size = 0;
    std::FILE* file = open_regular_file(path, reason, &size);
    if (!file) return reason;
    Source source{file, size};
    const std::string fault = [&]() -> std::string {
        if (size == 0) return "empty file";
        struct Kind {
            const Bytes& magic;
            bool (*cut)(Source&);
        };
        const Kind pictures[] = {{png_magic, png_cut}, {bmp_magic, bmp_cut}};
        const Kind sounds[] = {{riff_magic, wav_cut}, {ogg_magic, ogg_cut}};
        const Bytes start = source.at(0, 8);
        for (const Kind& k : kind == FileKind::picture ? pictures : sounds) {
            switch (starts_as(start, k.magic)) {
                case Start::cut: return "file cut short";
                case Start::whole: return k.cut(source) ? "file cut short" : "";
                case Start::other: break;
            }
        }
        return kind == FileKind::picture ? "not a picture" : "not a sound";
    }();
    std::fclose(file);
    if (source.failed) return system_reason(source.error);
    return fault;
}

std::string picture_size_fault(uint64_t width, uint64_t height) {
    if (width <= max_picture_side && height <= max_picture_side && width * height <= max_picture_pixels) return "";
    return "too large: " + std::to_string(width) + " \u00d7 " + std::to_string(height);
}

std::string picture_file_size_fault(const std::string& path) {
    std::string reason;
    uint64_t size = 0;
    std::FILE* file = open_regular_file(path, reason, &size);
    if (!file) return "";
    Source source{file, size};
    const Bytes head = source.at(0, 26);
    std::fclose(file);
    // PNG's IHDR comes first, by rule; BMP's header holds its size at once.
    if (head.size() >= 24 && head.compare(0, 8, png_magic) == 0 && head.compare(12, 4, "IHDR") == 0)
        return picture_size_fault(be32(head, 16), be32(head, 20));
    if (head.size() >= 26 && head.compare(0, 2, bmp_magic) == 0 && le32(head, 14) >= 40) {
        const int64_t width = int32_t(le32(head, 18)), height = int32_t(le32(head, 22));
        return picture_size_fault(uint64_t(width < 0 ? -width : width), uint64_t(height < 0 ? -height : height));
    }
    return "";
}

std::string left_out_line(const std::string& path, const std::string& reason) {
    const std::string shown = path.rfind("./", 0) == 0 ? path.substr(2) : path;
    return "pellorix: can't read " + shown + " (" + reason + "): it is left out";
}

std::string printable(const std::string& text) {
    std::string shown;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown;
}
