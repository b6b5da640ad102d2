// The state of one game and the rules that each pass runs on it.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/console/ctrl.h"

// Directions of fire: the order of the directions inside each slot.
enum direction : int { left = 0, right = 1, up = 2, down = 3 };

struct partie {
    SDL_Rect pos_vie;
    SDL_Rect pos_ship;
    SDL_Rect pos_origin;
    uint8_t gone[8];
    SceCtrlData pad;  // the sample read at the beginning of the pass
    // The word of the pass before. 0 at the start: the game is entered on
    // world selection's CROSS, so UP in its first pass is a new press.
    uint32_t held_before = 0;
    SDL_Rect pos_enemy[8];
    SDL_Rect shot[8][4];  // shot[slot][direction]
    int32_t shot_index[4];
    uint32_t last_step;
};

// value, or 0 when value equals limit.
int retour_a_zero(int limit, int value);

// Start of a game: the ten steps, loading the world's resources among them.
void start_game(partie& p, int world);
// Steps 5 to 7 of the start: random enemies, parked shots, ship and bar in place.
void place_pieces(partie& p);

// Pass step 1: each ring index that reached 7 starts again.
void wrap_shot_indices(partie& p);
// Pass step 3: acts on p.pad.Buttons by exact equality; at most one action.
// Fire, stick and pause act at every pass they are held; UP takes a
// screenshot only on the pass where its press begins.
void act_on_buttons(partie& p, SDL_Surface* screen);
// A new shot of direction d in the next slot of its ring, placed from pos_ship.
void fire_shot(partie& p, direction d);
// Pass step 4.
void move_ship(partie& p, uint8_t lx, uint8_t ly);
// Pass step 5: one step of every shot when at least 16 ms went by since the last.
void shot_step(partie& p, uint32_t now);
// Pass step 6: hits, dodging and chasing, enemy by enemy.
void enemy_stage(partie& p);
// Pass step 7: the game ends once all eight are gone.
bool all_gone(const partie& p);
// Pass step 8: the thirteen drawing steps, the flip last.
void draw_frame(partie& p, SDL_Surface* screen);

// One pass of the game loop. Returns false when the game is over (nothing was
// drawn in that pass). In play the sample comes from the console's peek and
// the time is that of the vertical blank the pass began at.
bool game_pass(partie& p, SDL_Surface* screen, int (*read)(SceCtrlData*, int) = sceCtrlPeekBufferPositive,
               Uint32 (*clock)() = SDL_GetTicks);

// A coordinate moved by delta, held at the ends of its 16-bit range.
Sint16 moved(Sint16 coordinate, int delta);
