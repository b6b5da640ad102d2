// PELLORIX_RECORD: every sample the screens read or peek, written as the game
// goes in the controller-script format, so that PELLORIX_CONTROLLER plays it
// back. A recording starts with its format, the version that made it and the
// run's time(), which stays fixed for the run, so that the replay's enemies
// stand where the recorded game had them. Every check_interval samples, and
// at the end, it checks what was shown, for pellorix --verify.
#pragma once
#include <cstdint>
#include <string>

#include "platform/console/ctrl.h"
#include "platform/seams/controller_script.h"

// Starts a recording into path, truncating it. False when it can't be written.
bool record_open(const std::string& path);
// Adds a sample to the recording, if one is being made.
void record_sample(const SceCtrlData& sample);
// True when a check is due before the next sample: check_interval more
// samples were recorded since the last.
bool record_check_due();
// Adds a check of what is shown, before the next sample.
void record_check(const StateCheck& state);
// Ends the recording with its end line, what was shown as the program ends.
void record_end(const StateCheck& state);

// A recording's button word: '-', names joined by '+', and a number for any
// bits no name has.
std::string buttons_text(uint32_t buttons);
