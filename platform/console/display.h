// Display service ("sceDisplay").
#pragma once
#include <cstdint>

enum PspDisplayPixelFormats {
    PSP_DISPLAY_PIXEL_FORMAT_565 = 0,
    PSP_DISPLAY_PIXEL_FORMAT_5551 = 1,
    PSP_DISPLAY_PIXEL_FORMAT_4444 = 2,
    PSP_DISPLAY_PIXEL_FORMAT_8888 = 3,
};

enum PspDisplaySetBufSync { PSP_DISPLAY_SETBUF_IMMEDIATE = 0, PSP_DISPLAY_SETBUF_NEXTFRAME = 1 };

constexpr int display_buffer_width = 512;
constexpr int display_width = 480;
constexpr int display_height = 272;

// Returns at the first tick of the 60 Hz grid that is after now and after the
// last blank waited for: never twice in one tick, though after a late wake the
// next return can come sooner than 1/60 s after it.
int sceDisplayWaitVblankStart(void);
// The time of the last vertical blank waited for, in milliseconds since the
// console started: the tick's own time on the 60 Hz grid, so that two blanks
// in a row are always 16 or 17 ms apart, however late the thread woke.
uint32_t vblank_time_ms(void);
// Reports the frame being shown: 512 pixels a row, format 3 (red in the low byte).
// Returns 0, or a negative value when no frame is being shown.
int sceDisplayGetFrameBuf(void** topaddr, int* bufferwidth, int* pixelformat, int sync);
