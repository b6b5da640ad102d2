// What the screenshot runs share: the way into a game, the way out, and the
// screenshot files a run left.
#pragma once
#include <dirent.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace shot_e2e {

// Play on the title menu, then world 2, then a few passes of the game.
inline const std::string into_game =
    "1 -\n"
    "1 CROSS\n"
    "1 -\n"
    "1 CROSS\n"
    "20 -\n";

// SELECT must end the game: a script that got past it would end with status 3.
inline const std::string then_select = "1 SELECT\nexit 3\n";

inline std::vector<std::string> screenshots_in(const std::string& dir) {
    static const std::regex name("screenshot\\.(0|[1-9][0-9]{0,2})\\.png");
    std::vector<std::string> found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::regex_match(e->d_name, name)) found.push_back(e->d_name);
        closedir(d);
    }
    std::sort(found.begin(), found.end());
    return found;
}

inline long count_calls(const std::vector<std::string>& trace, const std::string& call) {
    return std::count_if(trace.begin(), trace.end(), [&](const std::string& l) { return l.rfind(call, 0) == 0; });
}

}  // namespace shot_e2e
