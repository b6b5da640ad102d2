// The terminal the game was started from. Once the logs take the place of
// standard output and error, what the player must hear of mid-game (a
// screenshot that can't be written) is said in stderr.txt and there too.
#pragma once
#include <string>

// Before the logs take standard error's place: keeps the terminal's.
void keep_terminal();

// line on standard error, and on the terminal kept when standard error is
// no longer it.
void tell_terminal_and_log(const std::string& line);
