/*
 * Flattens the start arguments into one block, then cuts such a block into pointers without
 * copying, so it must stay alive and unchanged while they are used.
 */
#include "platform/console/argument_block.h"

#include <cstring>

std::string make_argument_block(const std::string& program_path, int argc, char** argv) {
    std::string block = program_path;
    block.push_back('\0');
    for (int i = 1; i < argc; ++i) {
        block += argv[i];
        block.push_back('\0');
    }
    return block;
}

int split_arguments(const char* block, size_t size, char* argv[max_arguments + 1]) {
    int argc = 0;
    size_t at = 0;
    while (at < size && argc < max_arguments) {
        argv[argc++] = const_cast<char*>(block + at);
        // Bounded, so an unterminated last string stops at size; "ab\0c\0" steps through 0, 3, 5.
        at += strnlen(block + at, size - at) + 1;
    }
    argv[argc] = nullptr;
    return argc;
}

std::string program_directory(const char* first_argument) {
    if (!first_argument) return "";
    const char* slash = std::strrchr(first_argument, '/');
    return slash ? std::string(first_argument, slash + 1) : "";
}
