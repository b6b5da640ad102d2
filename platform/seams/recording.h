// PELLORIX_RECORD: every sample the screens read or peek, written as the game
// goes in the controller-script format, so that PELLORIX_CONTROLLER plays it
// back. A recording starts with the run's time(), which stays fixed for the
// run, so that the replay's enemies stand where the recorded game had them.
#pragma once
#include <cstdint>
#include <string>

#include "platform/console/ctrl.h"

// Starts a recording into path, truncating it. False when it can't be written.
bool record_open(const std::string& path);
// Adds a sample to the recording, if one is being made.
void record_sample(const SceCtrlData& sample);

// A recording's button word: '-', names joined by '+', and a number for any
// bits no name has.
std::string buttons_text(uint32_t buttons);
