/*
 * Closes both output streams, then removes each named file left empty.
 */
#include "platform/cleanup_output.h"

#include <cstdio>
#include <initializer_list>

void cleanup_output(void) {
    // Closing flushes buffered text, which the emptiness test below must see.
    std::fclose(stdout);
    std::fclose(stderr);
    for (const char* name : {stdout_file, stderr_file}) {
        FILE* file = std::fopen(name, "rb");
        if (!file) continue;
        int first = std::fgetc(file);
        std::fclose(file);
        // A read error counts as empty too.
        if (first == EOF) std::remove(name);
    }
}
