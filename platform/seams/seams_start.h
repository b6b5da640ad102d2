// The test seams' start, the same for every edition: the trace, the fixed
// time, the controller script and the recording, each refused at once, with a
// word on standard error and status 2, when it can't be had.
#pragma once
#include <vector>

#include "platform/seams/controller_script.h"

// What a run asks of the seams, nullptr for what it does not ask.
struct SeamsAsked {
    const char* trace = nullptr;   // PELLORIX_TRACE
    const char* time = nullptr;    // PELLORIX_TIME: seconds, time() for the whole run
    const char* script = nullptr;  // PELLORIX_CONTROLLER, or --replay
    // The script is a recording (--replay, --verify, the page's): data, whose
    // snap or exit lines are refused, never run.
    bool recording = false;
    const char* record = nullptr;  // PELLORIX_RECORD, or --record
    // --verify's file, or the name the page gives the recording it plays
    // (PELLORIX_VERIFY): the script is verified as it plays, the result told
    // under this name. A recording that can't be verified is refused when
    // must_verify, else told and played all the same.
    const char* verify = nullptr;
    bool must_verify = false;
};

// Opens the trace, fixes the time, loads the script and hands it to play
// (whose time line wins over PELLORIX_TIME), then opens the recording, which
// starts with the time so fixed. Relative paths, the snaps' among them, are
// taken from base.
void start_test_seams(const SeamsAsked& asked, const std::string& base, void (*play)(std::vector<ScriptStep> steps));

// PELLORIX_TIME: 0 to 2147483647 in plain decimal digits, nothing else
// (no space, no sign, no 0x).
bool read_fixed_time(const char* text, long long& seconds);
