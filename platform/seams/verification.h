// pellorix --verify FILE, and the page's replays: a recording played back with
// every check it holds compared with what the replay shows, and one line at the
// end that says whether all matched or where they first differed.
#pragma once
#include <string>
#include <vector>

#include "platform/seams/controller_script.h"

// Starts verifying the recording's steps, named name in the result. False,
// with why, when they can't be verified (verify_refusal). The result goes to
// the terminal's standard output as it is now, before the game sends its own
// to stdout.txt.
bool verify_start(const std::string& name, const std::vector<ScriptStep>& steps, std::string& why);
bool verifying();
// A check of the recording, met as the game asks for the sample after the
// ones it counts: compared with what is shown now.
void verify_check(const ScriptStep& check, const StateCheck& now);
// At the program's end, after played samples: the end line compared with
// what is shown last, and the result told. Returns the status to end with: 0
// when every check matched, 1 when one did not.
int verify_end(long played, const StateCheck& now);
