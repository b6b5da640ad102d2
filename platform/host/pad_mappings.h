// SDL's game controller mappings of a handheld's built-in controls, which a
// firmware's ports menu hands over as SDL_GAMECONTROLLERCONFIG (SDL reads that
// itself) or which a player puts beside the program as gamecontrollerdb.txt.
#pragma once
#include <string>

// SDL is told to read the gamecontrollerdb.txt in the program's folder, when
// there is one, unless SDL_GAMECONTROLLERCONFIG_FILE names a file already.
void use_pad_mappings_beside(const std::string& program_path);
