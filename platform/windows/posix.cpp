/*
 * Builds four POSIX calls on the C runtime and the Windows API, keeping POSIX's convention of -1
 * for failure.
 */
#include "platform/windows/posix.h"

#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// The descriptor's position is moved and then put back, even after a failed write, so nothing else
// may use fd meanwhile.
extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    __int64 was = _lseeki64(fd, 0, SEEK_CUR);
    if (was < 0 || _lseeki64(fd, at, SEEK_SET) < 0) return -1;
    int written = _write(fd, data, unsigned(size));
    _lseeki64(fd, was, SEEK_SET);
    return written;
}

extern "C" int setenv(const char* name, const char* value, int replace) {
    if (!replace && std::getenv(name)) return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

// What the console layer asks of /proc/self/exe: the program's own file, with
// the system's backslashes turned round.
extern "C" ssize_t readlink(const char* path, char* target, size_t size) {
    if (std::strcmp(path, "/proc/self/exe") != 0 || size == 0) {
        errno = EINVAL;
        return -1;
    }
    DWORD n = GetModuleFileNameA(nullptr, target, DWORD(size));
    // A result equal to size means the path was cut short: 260 bytes hold at most 259 characters
    // and the closing null.
    if (n == 0 || n >= size) {
        errno = ENAMETOOLONG;
        return -1;
    }
    for (DWORD i = 0; i < n; ++i)
        if (target[i] == '\\') target[i] = '/';
    return ssize_t(n);
}

extern "C" int link(const char*, const char*) {
    errno = ENOSYS;
    return -1;
}
