// A game won beforehand with the game's own code, as samples a controller
// script can play to build/pellorix.
#pragma once
#include <string>
#include <vector>

#include "platform/console/ctrl.h"
#include "tests/support/run_program.h"

namespace test_support {

// The samples of a game in world whose enemies come from srand(seed), one per
// pass: the opening as given, then the scripted player's until the game is won.
// Every pass makes a shot step, as every pass of the program does. Empty when
// the player had not won after 5000 passes. Reads the data files. With frames,
// also keeps the frame each pass drew (none for the pass that wins).
std::vector<SceCtrlData> winning_samples(int world, unsigned seed, const std::vector<SceCtrlData>& opening = {},
                                         std::vector<Image>* frames = nullptr);

// The samples as controller-script lines, runs of equal samples on one line.
std::string script_of(const std::vector<SceCtrlData>& samples);

}  // namespace test_support
