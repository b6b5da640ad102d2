/*
 * Wins a game ahead of time by letting the scripted player answer each controller read, then packs
 * its answers into script lines. winning_samples fills the file-level variables, and the two
 * callbacks given to game_pass use them to record samples and move the clock on. They point at
 * locals of the running call, so one call must end before the next begins.
 */
#include "tests/support/winning_script.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "game/partie.h"
#include "game/resources.h"
#include "tests/support/game_player.h"

namespace test_support {

namespace {

const partie* watched = nullptr;
player playing;
std::vector<SceCtrlData>* recorded = nullptr;
Uint32 fake_now = 0;

int recording_read(SceCtrlData* pad, int) {
    *pad = player_sample(*watched, playing);
    recorded->push_back(*pad);
    return 1;
}

// One pass per 1/60 s: every pass of the program makes a shot step.
Uint32 sixty_hertz() { return fake_now += 17; }

}  // namespace

std::vector<SceCtrlData> winning_samples(int world, unsigned seed) {
    std::vector<SceCtrlData> samples;
    char cwd[4096];
    // The working folder is process-wide, so it is saved here and put back at the end; failing at
    // either gives an empty result.
    if (!getcwd(cwd, sizeof cwd) || chdir(PELLORIX_SOURCE_DIR) != 0) return samples;
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 480, 272, 32, 0xff, 0xff00, 0xff0000, 0);
    partie p{};
    start_game(p, world);
    // Must stay directly before place_pieces: a rand() call in between would shift the enemies'
    // places.
    srand(seed);
    place_pieces(p);
    watched = &p;
    playing = {};
    recorded = &samples;
    fake_now = 1000;
    bool over = false;
    for (int pass = 0; pass < 5000 && !over; ++pass) over = !game_pass(p, screen, recording_read, sixty_hertz);
    if (!over) samples.clear();
    clean_output();
    SDL_FreeSurface(screen);
    if (chdir(cwd) != 0) samples.clear();
    return samples;
}

std::string script_of(const std::vector<SceCtrlData>& samples) {
    std::string script;
    for (size_t i = 0; i < samples.size();) {
        size_t n = 1;
        const SceCtrlData& s = samples[i];
        // A run ends at the first change of buttons or stick, so i always lands on the start of
        // the next run.
        while (i + n < samples.size() && samples[i + n].Buttons == s.Buttons && samples[i + n].Lx == s.Lx &&
               samples[i + n].Ly == s.Ly)
            ++n;
        char line[64];
        if (s.Buttons)
            std::snprintf(line, sizeof line, "%zu 0x%x %d %d\n", n, unsigned(s.Buttons), s.Lx, s.Ly);
        else
            std::snprintf(line, sizeof line, "%zu - %d %d\n", n, s.Lx, s.Ly);
        script += line;
        i += n;
    }
    return script;
}

}  // namespace test_support
