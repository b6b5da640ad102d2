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

// The data of the program in program_dir: "" when its folder, program_dir +
// "data", is there and can be read; otherwise one line for the player that
// names the folder, says what is wrong and what to do.
std::string data_folder_problem(const std::string& program_dir);
// Where the log of a start that ends there is kept: the folder that
// working_directory_for would give, made if need be, but without its data
// (for the program in program_dir), with its last '/'; "" when it can't be
// made.
std::string log_folder_for(const std::string& program_dir);
// Tells the player that line on standard error, and where the edition has
// no terminal (Windows), in a message box too, unless PELLORIX_NO_MESSAGE_BOX
// is set.
void tell_player(const std::string& line);
