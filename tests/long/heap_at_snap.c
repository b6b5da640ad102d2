/* Preloaded into build/pellorix by the long play: as the program opens a
 * snap (a file ending in .ppm), appends "FILE BYTES" to the file named by
 * HEAP_AT_SNAP_FILE, BYTES being the heap's bytes in use as glibc counts them
 * (mallinfo2: the arenas' blocks in use and the mapped ones). Resident pages
 * move with the allocator's layout alone; the bytes in use move only with
 * what the program keeps. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef FILE* (*fopen_fn)(const char*, const char*);

static void note_heap(const char* path) {
    const char* out = getenv("HEAP_AT_SNAP_FILE");
    size_t n = path ? strlen(path) : 0;
    if (!out || n < 4 || strcmp(path + n - 4, ".ppm") != 0) return;
    struct mallinfo2 info = mallinfo2();
    char line[4200];
    int length = snprintf(line, sizeof line, "%s %zu\n", path, info.uordblks + info.hblkhd);
    if (length <= 0 || (size_t)length >= sizeof line) return;
    int fd = open(out, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (write(fd, line, (size_t)length) != length) {
    }
    close(fd);
}

FILE* fopen(const char* path, const char* mode) {
    static fopen_fn real_fopen;
    if (!real_fopen) real_fopen = (fopen_fn)dlsym(RTLD_NEXT, "fopen");
    note_heap(path);
    return real_fopen(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    static fopen_fn real_fopen64;
    if (!real_fopen64) real_fopen64 = (fopen_fn)dlsym(RTLD_NEXT, "fopen64");
    note_heap(path);
    return real_fopen64(path, mode);
}
