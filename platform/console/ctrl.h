// Controller service ("sceCtrl"): the sample record and the button values the
// screens compare.
#pragma once
#include <cstdint>

struct SceCtrlData {
    uint32_t TimeStamp;
    uint32_t Buttons;
    uint8_t Lx;
    uint8_t Ly;
    uint8_t Rsrv[6];
};
static_assert(sizeof(SceCtrlData) == 16, "the console's sample record is 16 bytes");

enum PspCtrlButtons : uint32_t {
    PSP_CTRL_SELECT = 0x000001,
    PSP_CTRL_START = 0x000008,
    PSP_CTRL_UP = 0x000010,
    PSP_CTRL_RIGHT = 0x000020,
    PSP_CTRL_DOWN = 0x000040,
    PSP_CTRL_LEFT = 0x000080,
    PSP_CTRL_LTRIGGER = 0x000100,
    PSP_CTRL_RTRIGGER = 0x000200,
    PSP_CTRL_TRIANGLE = 0x001000,
    PSP_CTRL_CIRCLE = 0x002000,
    PSP_CTRL_CROSS = 0x004000,
    PSP_CTRL_SQUARE = 0x008000,
    PSP_CTRL_HOME = 0x010000,
    PSP_CTRL_HOLD = 0x020000,
    PSP_CTRL_NOTE = 0x800000,
};

enum PspCtrlMode { PSP_CTRL_MODE_DIGITAL = 0, PSP_CTRL_MODE_ANALOG = 1 };

int sceCtrlSetSamplingCycle(int cycle);
int sceCtrlSetSamplingMode(int mode);
// Waits for the next sample (one every 1/60 s), then copies it.
int sceCtrlReadBufferPositive(SceCtrlData* pad_data, int count);
// Copies a sample at once, without waiting.
int sceCtrlPeekBufferPositive(SceCtrlData* pad_data, int count);
