// PELLORIX_CONTROLLER: a script that plays the controller in place of the
// keyboard and pad. Its buttons are named as in platform/host/controls.h.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console/ctrl.h"

struct ScriptStep {
    enum Kind { samples, snap, exit_status, fixed_time } kind = samples;
    long count = 0;        // samples
    uint32_t buttons = 0;  // samples
    uint8_t lx = 128, ly = 128;
    std::string file;       // snap
    int status = 0;         // exit_status
    long long seconds = 0;  // fixed_time
};

struct ScriptError {
    int line = 0;
    std::string reason;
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

// Reads and parses FILE; on failure fills message with "FILE:LINE: reason",
// or "FILE: reason" for a file that can't be read or is over the bound.
bool load_controller_script(const std::string& path, const std::string& base_dir, std::vector<ScriptStep>& steps,
                            std::string& message);

// The script as the controller plays it.
struct ScriptPlayer {
    std::vector<ScriptStep> steps;
    size_t next = 0;
    long used = 0;  // samples taken from steps[next]
};

enum class ScriptNext { sample, snap, exit_status, end };

// The next thing the script does. A snap or exit comes before the next sample;
// the caller performs it and asks again.
ScriptNext script_next(ScriptPlayer& player, SceCtrlData& sample, const ScriptStep** action);
