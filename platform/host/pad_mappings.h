// SDL's game controller mappings of a handheld's built-in controls, which a
// firmware's ports menu hands over as SDL_GAMECONTROLLERCONFIG (SDL reads that
// itself) or which a player puts beside the program as gamecontrollerdb.txt.
#pragma once
#include <cstdint>
#include <string>

// SDL's own gamecontrollerdb.txt is well under a megabyte.
constexpr uint64_t max_pad_mappings_bytes = uint64_t(16) << 20;

// SDL is told to read the gamecontrollerdb.txt in the program's folder, when
// there is one, unless SDL_GAMECONTROLLERCONFIG_FILE names a file already. One
// that is no regular file (a FIFO SDL would wait on), or over the bound, is
// said on standard error and not named.
void use_pad_mappings_beside(const std::string& program_path);
