#include <cstdio>

#include "screenshot/screenshot.h"

int nomduscreenshot(const char* base, int number, const char* extension) {
    char name[256];
    std::snprintf(name, sizeof name, "%s.%d%s", base, number, extension);
    screenshot(name);
    return 1;
}
