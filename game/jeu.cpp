#include "game/jeu.h"

#include <SDL_mixer.h>

#include <cstdlib>
#include <ctime>

#include "game/partie.h"
#include "game/resources.h"
#include "platform/console/ctrl.h"
#include "platform/console/display.h"
#include "startup/pspfrequence.h"

namespace {

// A shot never fired plays no part: its other coordinate lies outside every
// hit box and dodge window. Up-moving shots parked at y 1 still reach enemies
// near the top for two steps, so their x must lie outside 0..491; -1000 does,
// and serves the other three directions as well.
constexpr Sint16 out_of_play = -1000;

// The shot step reads the time of the vertical blank the pass began at, as on
// the console, where every pass begins at a blank: the thread wakes after the
// blank a little late by a varying amount, and reading the clock then would
// now and again find only 15 ms since the last step.
Uint32 pass_began_at = 0;
Uint32 pass_time() { return pass_began_at; }

}  // namespace

void place_pieces(partie& p) {
    for (SDL_Rect& enemy : p.pos_enemy) {
        enemy.x = Sint16(rand() % 460);
        enemy.y = Sint16(rand() % 230);
    }
    for (auto& slot : p.shot) {
        slot[left] = {1, out_of_play, 0, 0};
        slot[right] = {480, out_of_play, 0, 0};
        slot[up] = {out_of_play, 1, 0, 0};
        slot[down] = {out_of_play, 280, 0, 0};
    }
    p.pos_ship = {240, 136, 0, 0};
    p.pos_vie = {15, 15, 0, 0};
    p.pos_origin = {0, 0, 0, 0};
}

void start_game(partie& p, int world) {
    pspfrequence(333);
    for (uint8_t& g : p.gone) g = 0;
    srand(unsigned(time(nullptr)));
    sceCtrlSetSamplingCycle(0);
    sceCtrlSetSamplingMode(PSP_CTRL_MODE_ANALOG);
    place_pieces(p);
    // The last game's resources go only now: its music played on over world
    // selection until CROSS there stopped it.
    clean_output();
    loading(world);
    Mix_PlayMusic(musique, -1);
    p.last_step = 0;
    for (int32_t& index : p.shot_index) index = 0;
}

bool game_pass(partie& p, SDL_Surface* screen, int (*read)(SceCtrlData*, int), Uint32 (*clock)()) {
    wrap_shot_indices(p);
    read(&p.pad, 1);
    act_on_buttons(p, screen);
    // With the stick of this pass's sample, even after a pause.
    move_ship(p, p.pad.Lx, p.pad.Ly);
    shot_step(p, clock());
    enemy_stage(p);
    if (all_gone(p)) return false;
    draw_frame(p, screen);
    return true;
}

void jeu(SDL_Surface* screen, int world) {
    partie p{};
    start_game(p, world);
    // One pass per vertical blank keeps the ship and enemies at their speed.
    do {
        sceDisplayWaitVblankStart();
        pass_began_at = vblank_time_ms();
    } while (game_pass(p, screen, sceCtrlPeekBufferPositive, pass_time));
}
