// Where the program reads and writes. Run from its build folder it works
// beside itself. Installed, or whenever its own folder can't be written, it
// works in the player's game folder, which holds a "data" link to the
// installed data, so every relative path stays as it is.
#pragma once
#include <string>

// The file the install step puts beside the installed program.
constexpr const char* installed_marker = "installed";

// $XDG_DATA_HOME/pellorix, or ~/.local/share/pellorix; "" when neither is known.
std::string game_folder();
// Where the game folder is and what it holds, in the player's words, for --help.
const char* game_folder_rule();

// Whether the program in that folder (given with its last '/') works in the
// game folder.
bool uses_game_folder(const std::string& program_dir);

// The folder to work in for the program in program_dir: that folder, or the
// game folder, made on the way with its data link. When the game folder
// can't be made, says why on standard error and keeps to program_dir.
std::string working_directory_for(const std::string& program_dir);
