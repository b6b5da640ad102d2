/*
 * Plays a whole game in memory with the scripted player and keeps each controller sample it was
 * fed, then writes those samples as run-length script lines. game_pass asks for input and time
 * through two plain functions, so winning_samples hands them their data through file-level
 * variables set just before the loop. Those point at the call's own locals and arguments, so calls
 * must not overlap.
 */
#include "tests/support/winning_game.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/partie.h"
#include "game/resources.h"
#include "tests/support/game_player.h"

namespace test_support {

namespace {
const partie* watched = nullptr;
player playing;
const std::vector<SceCtrlData>* opening_samples = nullptr;
std::vector<SceCtrlData>* recorded = nullptr;
Uint32 fake_now = 0;

int recording_read(SceCtrlData* pad, int) {
    // The number of samples recorded so far is the index of this read: with an opening of 3, reads
    // 0 to 2 come from it and read 3 is the player's first.
    size_t pass = recorded->size();
    *pad = pass < opening_samples->size() ? (*opening_samples)[pass] : player_sample(*watched, playing);
    recorded->push_back(*pad);
    return 1;
}

// 1/60 s a pass: every pass makes a shot step.
Uint32 sixty_hertz() { return fake_now += 17; }

// The surface has the console's layout: red, green, blue, then a byte unused.
Image frame_of(SDL_Surface* screen) {
    Image frame;
    frame.width = screen->w;
    frame.height = screen->h;
    frame.rgb.resize(size_t(frame.width) * frame.height * 3);
    for (int y = 0; y < frame.height; ++y) {
        // Rows are stepped by pitch, since a surface may pad them beyond width * 4 bytes.
        const uint8_t* in = static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch;
        uint8_t* out = &frame.rgb[size_t(y) * frame.width * 3];
        for (int x = 0; x < frame.width; ++x, in += 4, out += 3) std::memcpy(out, in, 3);
    }
    return frame;
}
}  // namespace

std::vector<SceCtrlData> winning_samples(int world, unsigned seed, const std::vector<SceCtrlData>& opening,
                                         std::vector<Image>* frames) {
    std::vector<SceCtrlData> samples;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd) || chdir(PELLORIX_SOURCE_DIR) != 0) return samples;
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 480, 272, 32, 0xff, 0xff00, 0xff0000, 0);
    partie p{};
    start_game(p, world);
    // Seeded after start_game and right before the pieces are placed, so that the places depend on
    // the seed alone.
    srand(seed);
    place_pieces(p);
    watched = &p;
    playing = {};
    opening_samples = &opening;
    recorded = &samples;
    // Reset for each call, so equal arguments see equal times; the first reading is 1017.
    fake_now = 1000;
    bool over = false;
    for (int pass = 0; pass < 5000 && !over; ++pass) {
        over = !game_pass(p, screen, recording_read, sixty_hertz);
        if (frames && !over) frames->push_back(frame_of(screen));
    }
    // A game still going after 5000 passes gives nothing, not a script that stops halfway.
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
        // Only the three fields the line carries decide a run: two samples with Buttons 0x4000 and
        // the stick at 128, 128 become "2 0x4000 128 128".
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
