// What the POSIX calls of the shared files need on Windows and the C runtime
// lacks. Included before every file of the Windows build.
#pragma once
#include <stddef.h>
#include <sys/types.h>
#ifdef __cplusplus
extern "C" {
#endif
// Writes at a place in the file, leaving the file's own position where it was.
ssize_t pwrite(int fd, const void* data, size_t size, off_t at);
// Answers /proc/self/exe alone: the program's own file.
ssize_t readlink(const char* path, char* target, size_t size);
// Sets a variable of the environment, as POSIX's does (replace 0 keeps one set).
int setenv(const char* name, const char* value, int replace);
#ifdef __cplusplus
}
#endif
