// The debug text screen: 480 x 272, black, 8 x 8 text.
#pragma once
#include <cstdint>

void pspDebugScreenInit(void);
// Colour as 0x00BBGGRR.
void pspDebugScreenSetTextColor(uint32_t color);
void pspDebugScreenPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
