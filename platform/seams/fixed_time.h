// The C library's time(), which seeds the enemies' places, fixed by a
// controller script's time line so that a scripted game is the same at every run.
#pragma once
#include <ctime>

// From now on time() returns seconds.
void fix_time(time_t seconds);
