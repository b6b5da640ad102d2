// Writes the controller script of the Windows long play: GAMES games of the
// long test's way, each won by the scripted player, the time fixed, with a
// snap after the first, the tenth and every tenth game after it.
// Usage: long_script GAMES > script.txt
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/winning_game.h"

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 0;
    if (games < 10) {
        std::fprintf(stderr, "usage: long_script GAMES (10 or more)\n");
        return 2;
    }
    constexpr unsigned fixed_time = 1700000000;
    const auto won = test_support::winning_samples(2, fixed_time);
    if (won.empty()) {
        std::fprintf(stderr, "long_script: the scripted player did not win\n");
        return 1;
    }
    const std::string game = "1 -\n1 CROSS\n" + test_support::script_of(won);
    std::string text = "time " + std::to_string(fixed_time) + "\n1 -\n1 CROSS\n";
    for (int i = 1; i <= games; ++i) {
        text += game;
        if (i == 1 || i % 10 == 0) text += "2 -\nsnap game" + std::to_string(i) + ".ppm\n";
    }
    text += "1 SELECT\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
