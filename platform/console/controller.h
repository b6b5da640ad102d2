// What the controller samples: a script when one is given, else the keyboard and pad.
#pragma once
#include <vector>

#include "platform/seams/controller_script.h"

void controller_play_script(std::vector<ScriptStep> steps);
// A replay watched in a window: any key, like the close button, ends it.
void controller_spectate();
// Pumps SDL's events: a closed window is exit to the system.
void pump_events();
