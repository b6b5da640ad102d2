#include "platform/host/edition.h"

// The Linux program, in its build folder or installed: started as it is, with
// no commands of its own.
std::string player_program(const std::string& own_file) { return own_file; }

std::string edition_commands_help() { return ""; }

const char* data_advice() { return "keep the program beside the data folder it came with"; }

int run_edition_command(int, char**, const std::string&) { return -1; }
