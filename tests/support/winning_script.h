// Controller scripts that win a game of build/pellorix. The enemies' places
// come from the clock's second at the start of the game, so a script is worked
// out beforehand, with the game's own code, for the second the game will start in.
#pragma once
#include <string>
#include <vector>

#include "platform/console/ctrl.h"

namespace test_support {

// The samples that win a game in world whose enemies come from seed, one per
// pass, every pass making a shot step. Empty when the player did not win.
std::vector<SceCtrlData> winning_samples(int world, unsigned seed);

// The samples as controller-script lines.
std::string script_of(const std::vector<SceCtrlData>& samples);

}  // namespace test_support
