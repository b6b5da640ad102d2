// SDL's game controller mappings of a handheld's built-in controls, which a
// firmware's ports menu hands over as SDL_GAMECONTROLLERCONFIG (SDL reads that
// itself) or which a player puts beside the program as gamecontrollerdb.txt.
#pragma once
#include <string>

// SDL is told to read program_dir's gamecontrollerdb.txt, when there is one,
// unless SDL_GAMECONTROLLERCONFIG_FILE names a file already. program_dir ends
// in '/' or is "" (the working folder).
void use_pad_mappings_beside(const std::string& program_dir);
