// What one edition adds to the desktop program where the others have nothing:
// the portable tarball's launcher, which the player starts in the program's
// place, and its commands that put it in the desktop's menu and take it out.
// Linux's file (platform/linux/edition.cpp) adds nothing; the tarball's is
// platform/portable/edition.cpp.
#pragma once
#include <string>

// The program the player starts, for the program's own file (/proc/self/exe):
// that file itself, or a launcher that starts it.
std::string player_program(const std::string& own_file);

// The lines --help gives the edition's own commands, after the options; ""
// where it has none.
std::string edition_commands_help();

// What to tell a player whose copy has no data folder beside the program: how
// to get it there as the edition is shipped.
const char* data_advice();

// When one of argv[1..] is one of the edition's commands: runs it and returns
// the status to end with. -1 when none is, and the options go on as usual.
int run_edition_command(int argc, char** argv, const std::string& program_path);
