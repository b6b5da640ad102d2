/*
 * Finds the first connected XInput pad and turns its reading into the keymap's PadState. Polling
 * loads the DLL once and asks the empty slots that are due; reading asks only slots already marked
 * connected, so a pad shows up only after a poll has found it. Both go through ask, which keeps
 * the slot table current.
 */
#include "platform/windows/xinput_pads.h"

#include <windows.h>
#include <xinput.h>

namespace {
using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

constexpr int slot_count = 4;
// Marks a slot not asked yet, which the first poll then asks whatever the time.
constexpr uint64_t never = ~uint64_t(0);

struct Slot {
    bool connected = false;
    uint64_t asked_us = never;
};

GetState get_state = nullptr;
bool loaded = false;
Slot slots[slot_count];

// Windows 8 and later have 1.4; Windows 7 and Vista the older 9.1.0.
void load() {
    // Set before trying, so a failed load is not repeated at every poll.
    loaded = true;
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput9_1_0.dll"}) {
        if (HMODULE dll = LoadLibraryW(name)) {
            get_state = reinterpret_cast<GetState>(reinterpret_cast<void*>(GetProcAddress(dll, "XInputGetState")));
            // The DLL stays loaded from here on, since get_state points into it.
            if (get_state) return;
            FreeLibrary(dll);
        }
    }
}

struct Moved {
    WORD from;
    PadPosition to;
};
// Where the game-controller layout of the keymap has each XInput button.
// clang-format off
constexpr Moved xinput_buttons[] = {
    {XINPUT_GAMEPAD_A, pad_a},
    {XINPUT_GAMEPAD_B, pad_b},
    {XINPUT_GAMEPAD_X, pad_x},
    {XINPUT_GAMEPAD_Y, pad_y},
    {XINPUT_GAMEPAD_BACK, pad_back},
    {XINPUT_GAMEPAD_START, pad_start},
    {XINPUT_GAMEPAD_LEFT_THUMB, pad_left_stick_click},
    {XINPUT_GAMEPAD_RIGHT_THUMB, pad_right_stick_click},
    {XINPUT_GAMEPAD_LEFT_SHOULDER, pad_left_shoulder},
    {XINPUT_GAMEPAD_RIGHT_SHOULDER, pad_right_shoulder},
    {XINPUT_GAMEPAD_DPAD_UP, pad_dpad_up},
    {XINPUT_GAMEPAD_DPAD_DOWN, pad_dpad_down},
    {XINPUT_GAMEPAD_DPAD_LEFT, pad_dpad_left},
    {XINPUT_GAMEPAD_DPAD_RIGHT, pad_dpad_right},
};
// clang-format on

PadState from_gamepad(const XINPUT_GAMEPAD& gamepad) {
    PadState state;
    state.connected = true;
    for (const Moved& m : xinput_buttons) state.buttons[m.to] = (gamepad.wButtons & m.from) != 0;
    state.axis_x = gamepad.sThumbLX;
    // XInput's stick is up when positive, SDL's axis when negative; -32768
    // has no opposite, so it reads as -32767 first, as SDL's own XInput does.
    state.axis_y = int16_t(-(gamepad.sThumbLY < -32767 ? -32767 : gamepad.sThumbLY));
    return state;
}

bool ask(int slot, uint64_t now_us, XINPUT_STATE& state) {
    // Stamped whatever the answer, so a pad that fails to answer starts its slot's wait now.
    slots[slot].asked_us = now_us;
    slots[slot].connected = get_state(DWORD(slot), &state) == ERROR_SUCCESS;
    return slots[slot].connected;
}
}  // namespace

void xinput_poll_at(uint64_t now_us) {
    if (!loaded) load();
    if (!get_state) return;
    XINPUT_STATE state{};
    for (int slot = 0; slot < slot_count; ++slot) {
        const Slot& s = slots[slot];
        // A slot found empty at 5000000 is due again at 7000000.
        if (!s.connected && (s.asked_us == never || now_us - s.asked_us >= empty_slot_wait_us))
            ask(slot, now_us, state);
    }
}

PadState xinput_pad_at(uint64_t now_us) {
    if (!get_state) return {};
    XINPUT_STATE state{};
    // When a connected slot no longer answers, ask marks it empty and the search goes on to the
    // next one.
    for (int slot = 0; slot < slot_count; ++slot)
        if (slots[slot].connected && ask(slot, now_us, state)) return from_gamepad(state.Gamepad);
    return {};
}
