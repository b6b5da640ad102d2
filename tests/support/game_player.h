// A scripted player that wins any game through the game's own rules.
#pragma once
#include "game/partie.h"

namespace test_support {

// Plays the game the way a patient player would. It takes the first enemy
// still in play and a side to come from, below it or above it, where there is
// room to stand more than 100 pixels off. There, out of every chase, it lines
// up in x; then it closes in and fires once the shot lands in the hit box,
// whether or not the shots step in that pass. Lined up it draws no sideways
// chase before it fires, except from an enemy too far right to stand level
// with, which closes in on the ship's y and meets the shot on its way.
struct player {
    int target = -1;
    bool from_below = true;
};

// The sample this player holds for the pass about to run on p.
SceCtrlData player_sample(const partie& p, player& me);

}  // namespace test_support
