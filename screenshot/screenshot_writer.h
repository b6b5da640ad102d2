// The capture itself, with the display's frame-buffer query passed in so that
// tests can hand it frame buffers of their own.
#pragma once
#include "screenshot/screenshot.h"

// Shaped like sceDisplayGetFrameBuf: stores start, width in pixels and format
// code of the frame to capture; a negative result means there is none.
using frame_query = int (*)(void** start, int* width, int* format, int sync);

// Creates file_name, never over an existing file, and writes the frame that
// query reports into it as a 480 x 272 RGB PNG: written whole under
// screenshot_temporary_name beside it, then renamed. A capture that fails
// leaves neither file behind, and says why in screenshot_failure.
shot_result write_screenshot(const char* file_name, frame_query query);
