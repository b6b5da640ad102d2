// PELLORIX_CONTROLLER: a script that plays the controller in place of the
// keyboard and pad. Its buttons are named as in platform/host/controls.h.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console/ctrl.h"

// The recording format this Pellorix writes and the latest it plays. Format 1
// is a script with no format line (every recording made before formats, and
// every script written by hand); format 2 names the version that made it and
// holds checks of what was shown; format 3's checks also hold a digest of
// every frame shown since the check before. A later format is refused.
constexpr int recording_format = 3;
// The first format whose checks hold the frames shown.
constexpr int shown_frames_format = 3;
// A recording checks what was shown every this many samples (a second of
// play), and at its end.
constexpr long check_interval = 60;

// What a check holds: digests of what the game showed and of its hidden state.
struct StateCheck {
    bool has_frame = false;  // false when no frame was being shown
    uint64_t frame = 0;      // FNV-1a 64 of the frame's 480 x 272 RGB bytes, a snap's pixels
    uint64_t rand = 0;       // FNV-1a 64 of rand()'s state: every number drawn so far
    bool has_shown = false;  // format 3 on: the frames shown are checked
    uint64_t shown = 0;      // every frame flipped since the check before (platform/host/shown_frames.h)
};

struct ScriptStep {
    enum Kind { samples, snap, exit_status, fixed_time, format, version, check, end } kind = samples;
    long count = 0;        // samples; check and end: the samples before it
    uint32_t buttons = 0;  // samples
    uint8_t lx = 128, ly = 128;
    std::string file;       // snap; version: the version that made the recording
    int status = 0;         // exit_status; format: the format's number
    long long seconds = 0;  // fixed_time
    StateCheck state;       // check and end
    int line = 0;           // the line of the script it was read from
};

struct ScriptError {
    int line = 0;
    std::string reason;
    int newer_format = 0;  // a recording of a later format than recording_format: its number
};

// Parses a whole script. Relative snap files are resolved against base_dir.
// Returns false with the first bad line in error.
bool parse_controller_script(const std::string& text, const std::string& base_dir, std::vector<ScriptStep>& steps,
                             ScriptError& error);

// The time() a script fixes for the whole run, from its last time line; false
// when it has none.
bool script_fixed_time(const std::vector<ScriptStep>& steps, long long& seconds);

// No script or recording is larger: an hour of play is a few MB, even with a
// change at every sample. The page refuses the same.
constexpr size_t max_script_bytes = size_t(16) << 20;

// The whole of in into text; false when a read fails, even part-way, or when
// in holds more than max_script_bytes, of which it reads no more than a
// buffer's worth past the bound.
bool read_controller_script(std::FILE* in, std::string& text);

// The recording's format (1 when it names none) and the version that made it
// ("" when it names none).
int script_format(const std::vector<ScriptStep>& steps);
std::string script_version(const std::vector<ScriptStep>& steps);
// The line to tell when a recording was made by another version than
// this_version: "NAME was recorded by Pellorix X; this is Pellorix Y". ""
// when it names none or this one.
std::string version_note(const std::string& name, const std::vector<ScriptStep>& steps,
                         const std::string& this_version);
// Why the recording can't be verified: it is empty, holds no checks, is cut
// short (no end line), its checks don't stand where their counts say, or,
// from format 2 on, one due every check_interval samples is not there. ""
// when it can be.
std::string verify_refusal(const std::vector<ScriptStep>& steps);

// A recording is data: only a controller script of the test seam snaps or
// ends the program. "LINE: snap is a controller script's line, never a
// recording's" for the first such line, "" when there is none.
std::string recording_line_refusal(const std::vector<ScriptStep>& steps);

// A check line as a recording writes it: "check 60 frame 0123456789abcdef rand
// 0123456789abcdef shown 0123456789abcdef", or with "end" for the last one;
// "-" for no frame; without shown when the check has none (format 2).
std::string check_text(const char* word, long samples, const StateCheck& state);

// Reads and parses FILE; on failure fills message with "FILE:LINE: reason",
// "FILE: can't be read", "FILE: over 16 MB...", or, for a recording of a later
// format, "FILE is a recording of format N, newer than this Pellorix plays
// (format 2): play it with a later version", newer_format (when given) then
// set to N, else 0.
bool load_controller_script(const std::string& path, const std::string& base_dir, std::vector<ScriptStep>& steps,
                            std::string& message, int* newer_format = nullptr);

// The script as the controller plays it.
struct ScriptPlayer {
    std::vector<ScriptStep> steps;
    size_t next = 0;
    long used = 0;  // samples taken from steps[next]
};

enum class ScriptNext { sample, snap, exit_status, check, end };

// The next thing the script does. A snap, exit or check comes before the next
// sample; the caller performs it (a check only when asked to verify) and asks
// again. The end check is the caller's at the program's end: it plays no part
// here.
ScriptNext script_next(ScriptPlayer& player, SceCtrlData& sample, const ScriptStep** action);
