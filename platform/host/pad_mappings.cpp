#include "platform/host/pad_mappings.h"

#include <unistd.h>

#include <cstdlib>

void use_pad_mappings_beside(const std::string& program_path) {
    size_t slash = program_path.find_last_of('/');
    std::string file = (slash == std::string::npos ? "" : program_path.substr(0, slash + 1)) + "gamecontrollerdb.txt";
    if (access(file.c_str(), R_OK) == 0) setenv("SDL_GAMECONTROLLERCONFIG_FILE", file.c_str(), 0);
}
