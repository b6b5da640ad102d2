// The pause: holds the game until START.
#pragma once

// Waits half a second without looking at the controller, then until a sample
// holds exactly START; returns 100 ms after it.
void pauser_fonction();
