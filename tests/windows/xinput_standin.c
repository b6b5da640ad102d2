/* A stand-in for the system's XInput DLL: one pad in slot 0 that plays the
 * script named by PAD_SCRIPT, one step a call for that slot; slots 1 to 3 are
 * empty. Every call is written to PAD_LOG as "SLOT MILLISECONDS CONNECTED".
 *
 * A script line is "COUNT BUTTONS [LX LY]": BUTTONS is - or names joined by +
 * (A B X Y BACK START LB RB UP DOWN LEFT RIGHT), LX LY the left stick as
 * XInput gives it (up positive); or "COUNT unplugged". After the last line the
 * pad is at rest. */
#include <windows.h>
#include <xinput.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
    long count;
    int unplugged;
    WORD buttons;
    SHORT lx, ly;
} Step;

static Step steps[4096];
static int step_count = -1, at = 0;
static long used = 0;
static DWORD packet = 0;
static FILE* log_file = NULL;

static const struct {
    const char* name;
    WORD bit;
    // clang-format off
} names[] = {
    {"A", XINPUT_GAMEPAD_A},         {"B", XINPUT_GAMEPAD_B},
    {"X", XINPUT_GAMEPAD_X},         {"Y", XINPUT_GAMEPAD_Y},
    {"BACK", XINPUT_GAMEPAD_BACK},   {"START", XINPUT_GAMEPAD_START},
    {"LB", XINPUT_GAMEPAD_LEFT_SHOULDER}, {"RB", XINPUT_GAMEPAD_RIGHT_SHOULDER},
    {"UP", XINPUT_GAMEPAD_DPAD_UP},  {"DOWN", XINPUT_GAMEPAD_DPAD_DOWN},
    {"LEFT", XINPUT_GAMEPAD_DPAD_LEFT}, {"RIGHT", XINPUT_GAMEPAD_DPAD_RIGHT},
};
// clang-format on

static void load(void) {
    step_count = 0;
    const char* path = getenv("PAD_SCRIPT");
    FILE* f = path ? fopen(path, "r") : NULL;
    char line[256];
    while (f && fgets(line, sizeof line, f) && step_count < 4096) {
        char what[200];
        int lx = 0, ly = 0;
        Step s = {0};
        int n = sscanf(line, "%ld %199s %d %d", &s.count, what, &lx, &ly);
        if (n < 2 || line[0] == '#') continue;
        if (strcmp(what, "unplugged") == 0) {
            s.unplugged = 1;
        } else if (strcmp(what, "-") != 0) {
            for (char* name = strtok(what, "+"); name; name = strtok(NULL, "+"))
                for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
                    if (strcmp(name, names[i].name) == 0) s.buttons |= names[i].bit;
        }
        s.lx = (SHORT)lx;
        s.ly = (SHORT)ly;
        steps[step_count++] = s;
    }
    if (f) fclose(f);
    const char* log_path = getenv("PAD_LOG");
    if (log_path) log_file = fopen(log_path, "w");
}

static void note(DWORD slot, int connected) {
    if (!log_file) return;
    fprintf(log_file, "%lu %llu %d\n", (unsigned long)slot, (unsigned long long)GetTickCount64(), connected);
    fflush(log_file);
}

__declspec(dllexport) DWORD WINAPI XInputGetState(DWORD slot, XINPUT_STATE* state) {
    if (step_count < 0) load();
    if (slot != 0 || !state) {
        note(slot, 0);
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    Step now = {0};
    if (at < step_count) {
        now = steps[at];
        if (++used >= steps[at].count) {
            ++at;
            used = 0;
        }
    }
    note(slot, !now.unplugged);
    if (now.unplugged) return ERROR_DEVICE_NOT_CONNECTED;
    memset(state, 0, sizeof *state);
    state->dwPacketNumber = ++packet;
    state->Gamepad.wButtons = now.buttons;
    state->Gamepad.sThumbLX = now.lx;
    state->Gamepad.sThumbLY = now.ly;
    return ERROR_SUCCESS;
}

__declspec(dllexport) DWORD WINAPI XInputSetState(DWORD slot, XINPUT_VIBRATION* vibration) {
    (void)vibration;
    return slot == 0 ? ERROR_SUCCESS : ERROR_DEVICE_NOT_CONNECTED;
}
