#include "platform/console/controller.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/console/clock.h"
#include "platform/console/ctrl.h"
#include "platform/seams/fixed_time.h"
#include "platform/host/frame_capture.h"
#include "platform/host/fullscreen.h"
#include "platform/host/gamepad.h"
#include "platform/host/keyboard.h"
#include "platform/host/keymap.h"
#include "platform/console/loadexec.h"
#include "platform/console/rand.h"
#include "platform/host/presentation.h"
#include "platform/host/shown_frames.h"
#include "platform/seams/recording.h"
#include "platform/seams/trace.h"
#include "platform/seams/verification.h"

namespace {
bool scripted = false;
bool spectating = false;
ScriptPlayer script;
int sampling_mode = PSP_CTRL_MODE_DIGITAL;
uint64_t last_read_tick = 0;
// The samples the screens have taken.
long samples_taken = 0;
// Keys and pad buttons pressed since the last sample: one pressed and let go
// between two samples is held in the next, once.
std::vector<Uint8> keys_pressed;
bool pad_pressed[pad_button_count] = {};
// START held at the last sample, as the keys and pad hold it.
bool start_was_held = false;

void note_press(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        const int at = key_index(event.key.keysym.sym);
        if (at < 0) return;
        if (size_t(at) >= keys_pressed.size()) keys_pressed.resize(size_t(at) + 1);
        keys_pressed[size_t(at)] = 1;
    } else if (event.type == SDL_JOYBUTTONDOWN && event.jbutton.button < pad_button_count) {
        pad_pressed[event.jbutton.button] = true;
    }
}

// The sample the keys and pad make: what they hold now, and what was pressed
// since the last sample. START is one press: in the sample where it goes
// down only, so that a press of any length pauses or resumes once.
SceCtrlData device_sample() {
    int key_count = 0;
    const Uint8* state = SDL_WasInit(SDL_INIT_VIDEO) ? keyboard_state(&key_count) : nullptr;
    if (!state) key_count = 0;
    // Copies, so that the fullscreen keys can be taken out of them.
    static std::vector<Uint8> held, pressed;
    held.assign(state, state + key_count);
    hide_fullscreen_keys(held.data(), key_count);
    pressed.assign(size_t(key_count), 0);
    for (size_t k = 0; k < keys_pressed.size() && k < pressed.size(); ++k) pressed[k] = keys_pressed[k];
    hide_fullscreen_keys(pressed.data(), key_count);
    std::fill(keys_pressed.begin(), keys_pressed.end(), 0);

    const PadState pad = gamepad_state();
    PadState pad_taps;
    pad_taps.connected = pad.connected;
    for (int b = 0; b < pad_button_count; ++b) pad_taps.buttons[b] = pad.connected && pad_pressed[b];
    std::fill(std::begin(pad_pressed), std::end(pad_pressed), false);

    const SceCtrlData now = sample_from_devices(held.data(), key_count, pad);
    const SceCtrlData taps = sample_from_devices(pressed.data(), key_count, pad_taps);
    SceCtrlData sample = now;
    sample.Buttons |= taps.Buttons;
    const bool start_held = now.Buttons & PSP_CTRL_START;
    const bool start_pressed = (taps.Buttons & PSP_CTRL_START) || (start_held && !start_was_held);
    start_was_held = start_held;
    sample.Buttons = start_pressed ? sample.Buttons | PSP_CTRL_START : sample.Buttons & ~uint32_t(PSP_CTRL_START);
    return sample;
}
}  // namespace

StateCheck state_check_now() {
    StateCheck state;
    state.has_frame = frame_digest(state.frame);
    const Rand_state r = rand_state_now();
    uint8_t bytes[sizeof r.words + 8];
    size_t n = 0;
    auto put = [&](uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8) bytes[n++] = uint8_t(word >> shift);
    };
    for (int32_t word : r.words) put(uint32_t(word));
    put(uint32_t(r.front));
    put(uint32_t(r.rear));
    state.rand = fnv1a_64(bytes, n);
    // The frames shown since the check before: a recording's check and a
    // verification's, at the same sample, take them once.
    static long shown_at = -1;
    static uint64_t shown = 0;
    if (shown_at != samples_taken) shown = take_shown_frames();
    shown_at = samples_taken;
    state.has_shown = true;
    state.shown = shown;
    return state;
}

namespace {
SceCtrlData scripted_sample() {
    SceCtrlData sample{};
    const ScriptStep* action = nullptr;
    for (;;) {
        switch (script_next(script, sample, &action)) {
            case ScriptNext::sample: return sample;
            case ScriptNext::snap: write_snap(action->file); break;
            case ScriptNext::check:
                // Played back, a recording checks nothing unless asked.
                if (verifying()) verify_check(*action, state_check_now());
                break;
            case ScriptNext::exit_status: std::exit(action->status);
            case ScriptNext::end: sceKernelExitGame(); return sample;  // only when exit to the system came back
        }
    }
}

SceCtrlData take_sample() {
    pump_events();
    SceCtrlData sample{};
    if (scripted) {
        sample = scripted_sample();
    } else {
        sample = device_sample();
    }
    sample.TimeStamp = uint32_t(console_now_us());
    if (sampling_mode != PSP_CTRL_MODE_ANALOG) sample.Lx = sample.Ly = stick_rest;
    if (record_check_due()) record_check(state_check_now());
    record_sample(sample);
    ++samples_taken;
    return sample;
}

int copy_sample(SceCtrlData* pad_data, int count) {
    SceCtrlData sample = take_sample();
    for (int i = 0; i < count; ++i) pad_data[i] = sample;
    return count;
}
}  // namespace

void controller_play_script(std::vector<ScriptStep> steps) {
    long long seconds = 0;
    if (script_fixed_time(steps, seconds)) fix_time(time_t(seconds));
    scripted = true;
    script = ScriptPlayer{std::move(steps), 0, 0};
}

void controller_spectate() { spectating = true; }

int controller_end() {
    static bool ended = false;
    if (ended) return -1;
    ended = true;
    const StateCheck state = state_check_now();
    record_end(state);
    return verifying() ? verify_end(samples_taken, state) : -1;
}

void pump_events() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event event;
    bool shown_anew = false;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT || (spectating && event.type == SDL_KEYDOWN)) sceKernelExitGame();
        fullscreen_event(event);
        if (!scripted) note_press(event);
        // The window lost what it showed: a frame left unchanged since is presented again.
        if (event.type == SDL_VIDEOEXPOSE || event.type == SDL_VIDEORESIZE ||
            (event.type == SDL_ACTIVEEVENT && event.active.gain))
            shown_anew = true;
    }
    apply_fullscreen();
    if (shown_anew) present_again();
    gamepad_poll();
}

int sceCtrlSetSamplingCycle(int cycle) {
    trace_call("sceCtrlSetSamplingCycle", {cycle});
    return 0;
}

int sceCtrlSetSamplingMode(int mode) {
    trace_call("sceCtrlSetSamplingMode", {mode});
    int previous = sampling_mode;
    sampling_mode = mode;
    return previous;
}

int sceCtrlReadBufferPositive(SceCtrlData* pad_data, int count) {
    // One sample per tick.
    wait_for_next_tick(last_read_tick);
    return copy_sample(pad_data, count);
}

int sceCtrlPeekBufferPositive(SceCtrlData* pad_data, int count) { return copy_sample(pad_data, count); }
