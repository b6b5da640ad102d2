// What the controller samples: a script when one is given, else the keyboard and pad.
#pragma once
#include <vector>

#include "platform/seams/controller_script.h"

void controller_play_script(std::vector<ScriptStep> steps);
// A replay watched in a window: any key, like the close button, ends it.
void controller_spectate();
// What a check holds of the game as it stands now: the frame shown and
// rand()'s state, each as a digest.
StateCheck state_check_now();
// At the program's end, before the window goes: the recording's end line, and
// a verification's result. Returns the status the program must end with (a
// verification's), or -1. Only the first call does anything.
int controller_end();
// Pumps SDL's events: a closed window is exit to the system.
void pump_events();
