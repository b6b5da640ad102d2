#include "platform/host/pad_mappings.h"

#include <unistd.h>

#include <cstdlib>

void use_pad_mappings_beside(const std::string& program_dir) {
    std::string file = program_dir + "gamecontrollerdb.txt";
    if (access(file.c_str(), R_OK) == 0) setenv("SDL_GAMECONTROLLERCONFIG_FILE", file.c_str(), 0);
}
