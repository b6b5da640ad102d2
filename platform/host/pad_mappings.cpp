#include "platform/host/pad_mappings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/host/file_check.h"

void use_pad_mappings_beside(const std::string& program_path) {
    size_t slash = program_path.find_last_of('/');
    std::string file = (slash == std::string::npos ? "" : program_path.substr(0, slash + 1)) + "gamecontrollerdb.txt";
    if (access(file.c_str(), R_OK) != 0 || std::getenv("SDL_GAMECONTROLLERCONFIG_FILE")) return;
    // SDL reads the file whole, and would wait on a FIFO for good: only a
    // regular file of a sane size is named to it.
    std::string reason = not_a_file(file);
    struct stat st;
    if (reason.empty() && stat(file.c_str(), &st) == 0 && uint64_t(st.st_size) > max_pad_mappings_bytes)
        reason = "over " + std::to_string(max_pad_mappings_bytes >> 20) + " MB, larger than any mappings";
    if (!reason.empty()) {
        std::fprintf(stderr, "pellorix: can't read %s (%s): it is left out\n", printable(file).c_str(), reason.c_str());
        return;
    }
    setenv("SDL_GAMECONTROLLERCONFIG_FILE", file.c_str(), 0);
}
