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

// Start of a game: the clock set, the enemies' seed drawn from time(), the
// controller set up, the pieces placed, the last game's resources released and
// the world's loaded, its music started.
void start_game(partie& p, int world);
// The pieces placed: random enemies, parked shots, ship and bar in place.
void place_pieces(partie& p);

// A pass, in the order game_pass runs it:
// first each ring index that reached 7 starts again;
void wrap_shot_indices(partie& p);
// then, with the sample read, the buttons: by exact equality, at most one action.
// Fire, stick and pause act at every pass they are held; UP takes a
// screenshot only on the pass where its press begins.
void act_on_buttons(partie& p, SDL_Surface* screen);
// A new shot of direction d in the next slot of its ring, placed from pos_ship.
void fire_shot(partie& p, direction d);
// The stick moves the ship.
void move_ship(partie& p, uint8_t lx, uint8_t ly);
// One step of every shot when at least 16 ms went by since the last.
void shot_step(partie& p, uint32_t now);
// Hits, dodging and chasing, enemy by enemy.
void enemy_stage(partie& p);
// The game ends once all eight are gone, before anything is drawn.
bool all_gone(const partie& p);
// The frame: the world, the enemies left, the shots, the ship and the bars,
// the flip last.
void draw_frame(partie& p, SDL_Surface* screen);

// One pass of the game loop. Returns false when the game is over (nothing was
// drawn in that pass). In play the sample comes from the console's peek and
// the time is that of the vertical blank the pass began at.
bool game_pass(partie& p, SDL_Surface* screen, int (*read)(SceCtrlData*, int) = sceCtrlPeekBufferPositive,
               Uint32 (*clock)() = SDL_GetTicks);

// A coordinate moved by delta, held at the ends of its 16-bit range.
Sint16 moved(Sint16 coordinate, int delta);
