// The command line and keys.conf, taken before any window opens.
#pragma once
#include <string>

// Reads the options and keys.conf, answers --help and --version, and tells
// the window what was asked. Returns the status to end with at once (0 after
// --help or --version, 2 for a wrong option), or -1 to go on.
int take_command_line(int argc, char** argv, const std::string& program_path);

// The files --record, --replay and --verify named, "" when not given.
const std::string& record_option();
const std::string& replay_option();
const std::string& verify_option();

// What --help prints for the program at program_path, with the keys in force.
std::string help_text(const std::string& program_path);
// Its usage lines, made from the table of options (platform/host/options.h).
std::string usage_text();
