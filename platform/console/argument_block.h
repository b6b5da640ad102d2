// The console's start arguments: NUL-terminated strings back to back, the
// program file's path first.
#pragma once
#include <cstddef>
#include <string>

constexpr int max_arguments = 19;

std::string make_argument_block(const std::string& program_path, int argc, char** argv);
// Splits the block into at most 19 arguments; argv[argc] is null. The strings
// stay in the block.
int split_arguments(const char* block, size_t size, char* argv[max_arguments + 1]);
// The first argument's directory part, up to and including its last '/'; ""
// when it has none.
std::string program_directory(const char* first_argument);
