#include <cstdio>
#include <string>

#include "screenshot/screenshot.h"
#include "startup/terminal.h"

namespace {
// A medium that can't take one screenshot takes no other: said once a run.
void tell_failure(const char* name) {
    static bool told = false;
    if (told) return;
    told = true;
    tell_terminal_and_log(std::string("pellorix: can't write the screenshot ") + name + " (" + screenshot_failure() +
                          ")");
}
}  // namespace

int free_screenshot_number(int wanted, const bool taken[screenshot_numbers]) {
    const int start = (wanted % screenshot_numbers + screenshot_numbers) % screenshot_numbers;
    for (int i = 0; i < screenshot_numbers; ++i) {
        int number = (start + i) % screenshot_numbers;
        if (!taken[number]) return number;
    }
    return -1;
}

int nomduscreenshot(const char* base, int number, const char* extension) {
    // A name counts as taken only once creating it said so: a file that
    // appears meanwhile is passed over too.
    bool taken[screenshot_numbers] = {};
    char name[256];
    for (int n = free_screenshot_number(number, taken); n >= 0; n = free_screenshot_number(n, taken)) {
        std::snprintf(name, sizeof name, "%s.%d%s", base, n, extension);
        const shot_result result = screenshot(name);
        if (result == shot_result::failed) tell_failure(name);
        if (result != shot_result::name_taken) return 1;
        taken[n] = true;
    }
    std::fprintf(stderr, "pellorix: no screenshot written: every name from %s.0%s to %s.%d%s is taken\n", base,
                 extension, base, screenshot_numbers - 1, extension);
    return 1;
}
