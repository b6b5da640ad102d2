// Screenshot of the display to a PNG file.
#pragma once
#include <string>

// Builds "base.number extension" and captures into it. When a file of that
// name exists, the capture goes to the next free number counting up, after
// 998 going on from 0; when every number is taken nothing is written and
// standard error says so. Returns 1 always.
int nomduscreenshot(const char* base, int number, const char* extension);

enum class shot_result { written, failed, name_taken };

// Creates file_name and writes the frame being shown into it as a 480 x 272
// RGB PNG. A file already there is never touched: that is name_taken.
shot_result screenshot(const char* file_name);
// Why the last screenshot failed, in the system's words; "" when it did not.
const std::string& screenshot_failure();
// ".screenshot-PID.partial" in the folder of file_name: where it is written
// before it takes its name. Nothing that lists screenshots takes it for one.
std::string screenshot_temporary_name(const char* file_name);

constexpr int screenshot_numbers = 999;

// The first number that is not taken, counting up from wanted and after 998
// going on from 0; -1 when all are taken. A wanted outside 0 to 998 counts
// from its remainder.
int free_screenshot_number(int wanted, const bool taken[screenshot_numbers]);
