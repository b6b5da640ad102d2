// Why a picture or sound of data/ could not be loaded, in the player's words,
// told from the file's own bytes, the same in every edition whatever library
// read it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

enum class FileKind { picture, sound };

// "no such file", "not a file" (a FIFO, a device or a socket), "a folder, not a file", "empty file", "file cut short"
// (a PNG, BMP, WAV or Ogg file that ends before its structure does), "not a
// picture" or "not a sound" (none of the kinds the game's files are), or the
// system's reason for not opening it; "" when the bytes say nothing against
// it, and the library's own reason stands. Only the headers the file's
// structure points at are read, never the whole file.
std::string file_fault(const std::string& path, FileKind kind);

// Every file the game reads from outside is a regular file: a FIFO, a device
// or a socket in its place is never opened in a way that can block or read
// without end. "not a file" for one of them, "a folder, not a file", or ""
// when path is a regular file or nothing (whose reading says why).
std::string not_a_file(const std::string& path);
// path opened for reading, with its size, when it is a regular file; else
// nullptr, with why in reason: not_a_file's words, or the system's.
std::FILE* open_regular_file(const std::string& path, std::string& reason, uint64_t* size = nullptr);

// No picture of the game is near this large: one that is, a decompression
// bomb as likely as not, is refused before it is decoded.
constexpr uint64_t max_picture_side = 4096;
constexpr uint64_t max_picture_pixels = 16000000;
// "too large: 12000 × 12000" past either bound, else "".
std::string picture_size_fault(uint64_t width, uint64_t height);
// The same of a PNG or BMP file's header, read alone; "" for anything else.
std::string picture_file_size_fault(const std::string& path);

// The line that tells it: "pellorix: can't read data/menu.png (file cut
// short): it is left out", the path without its leading "./".
std::string left_out_line(const std::string& path, const std::string& reason);

// text with every control byte (NUL among them) shown as \x00, so that a
// line telling a file's bytes is never cut or garbled by them.
std::string printable(const std::string& text);
