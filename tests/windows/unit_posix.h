// The POSIX calls the unit tests make that MinGW's C runtime lacks; included
// before every file of the Windows unit suite.
#pragma once
#include <stdlib.h>
#include <string.h>
#include <io.h>
#include <direct.h>
#include <errno.h>

// setenv is the program's own (platform/windows/posix.h).
static inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
// A fresh folder from a template ending in XXXXXX.
static inline char* mkdtemp(char* templ) {
    for (int tries = 0; tries < 100; ++tries) {
        char candidate[4096];
        strncpy(candidate, templ, sizeof candidate - 1);
        candidate[sizeof candidate - 1] = '\0';
        if (_mktemp_s(candidate, strlen(candidate) + 1) != 0) return NULL;
        if (_mkdir(candidate) == 0) {
            strcpy(templ, candidate);
            return templ;
        }
        if (errno != EEXIST) return NULL;
    }
    return NULL;
}
// glibc's count of the heap's bytes in use, from the C runtime's heap walk.
#include <malloc.h>
struct mallinfo2 {
    size_t uordblks;
};
static inline struct mallinfo2 mallinfo2(void) {
    struct mallinfo2 info = {0};
    _HEAPINFO entry;
    entry._pentry = NULL;
    while (_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY) info.uordblks += entry._size;
    return info;
}
