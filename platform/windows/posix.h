// What the POSIX calls of the shared files need on Windows and the C runtime
// lacks. Included before every file of the Windows build.
#pragma once
#include <stddef.h>
#include <sys/types.h>
// Opening a file without waiting on it: Windows' files never wait, and a
// handle is not inherited unless asked (platform/host/file_check.cpp).
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
// No links to tell from what they name (screenshot/screenshot.cpp).
#define lstat stat
#ifdef __cplusplus
extern "C" {
#endif
// Writes at a place in the file, leaving the file's own position where it was.
ssize_t pwrite(int fd, const void* data, size_t size, off_t at);
// Answers /proc/self/exe alone: the program's own file.
ssize_t readlink(const char* path, char* target, size_t size);
// No hard links: always -1 with ENOSYS, so that a name is taken by rename,
// which on Windows never replaces a file.
int link(const char* from, const char* to);
// Sets a variable of the environment, as POSIX's does (replace 0 keeps one set).
int setenv(const char* name, const char* value, int replace);
#ifdef __cplusplus
}
#endif
