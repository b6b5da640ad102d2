#include "platform/console/display.h"

#include <cstdint>

#include "platform/console/clock.h"
#include "platform/host/frame_capture.h"
#include "platform/seams/trace.h"

namespace {
uint64_t last_vblank_tick = 0;
// The buffer the query hands out, as the console's display memory would be.
uint32_t shown_frame[display_buffer_width * display_height];
}  // namespace

int sceDisplayWaitVblankStart(void) {
    // Never sooner than one tick after the last blank, however short the pass.
    wait_for_next_tick(last_vblank_tick);
    return 0;
}

uint32_t vblank_time_ms(void) { return uint32_t(tick_time(last_vblank_tick) / 1000); }

int sceDisplayGetFrameBuf(void** topaddr, int* bufferwidth, int* pixelformat, int sync) {
    trace_call("sceDisplayGetFrameBuf", {sync});
    if (!capture_frame(shown_frame)) return -1;
    *topaddr = shown_frame;
    *bufferwidth = display_buffer_width;
    *pixelformat = PSP_DISPLAY_PIXEL_FORMAT_8888;
    return 0;
}
