// Why a picture or sound of data/ could not be loaded, in the player's words,
// told from the file's own bytes, the same in every edition whatever library
// read it.
#pragma once
#include <string>

enum class FileKind { picture, sound };

// "no such file", "a folder, not a file", "empty file", "file cut short"
// (a PNG, BMP, WAV or Ogg file that ends before its structure does), "not a
// picture" or "not a sound" (none of the kinds the game's files are), or the
// system's reason for not opening it; "" when the bytes say nothing against
// it, and the library's own reason stands.
std::string file_fault(const std::string& path, FileKind kind);

// The line that tells it: "pellorix: can't read data/menu.png (file cut
// short): it is left out", the path without its leading "./".
std::string left_out_line(const std::string& path, const std::string& reason);
