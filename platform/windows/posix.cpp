#include "platform/windows/posix.h"

#include <io.h>
#include <stdio.h>

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    __int64 was = _lseeki64(fd, 0, SEEK_CUR);
    if (was < 0 || _lseeki64(fd, at, SEEK_SET) < 0) return -1;
    int written = _write(fd, data, unsigned(size));
    _lseeki64(fd, was, SEEK_SET);
    return written;
}
