// Screenshot of the display to a PNG file.
#pragma once

// Builds "base.number extension" and captures into it. Returns 1 always.
int nomduscreenshot(const char* base, int number, const char* extension);
// Writes the frame being shown to file_name as a 480 x 272 RGB PNG.
void screenshot(const char* file_name);
