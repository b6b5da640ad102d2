#include "startup/cleanup_output.h"

#include <cstdio>
#include <initializer_list>

#include "startup/null_device.h"

void cleanup_output(void) {
    // Closes each log file, but leaves its stream open on nowhere: SDL_Quit and
    // the run-time's destructors still run after this and may write to them.
    std::freopen(null_device, "w", stdout);
    std::freopen(null_device, "w", stderr);
    for (const char* name : {stdout_file, stderr_file}) {
        FILE* file = std::fopen(name, "rb");
        if (!file) continue;
        int first = std::fgetc(file);
        std::fclose(file);
        // A read error counts as empty too.
        if (first == EOF) std::remove(name);
    }
}
