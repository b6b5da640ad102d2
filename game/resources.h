// The game's resources: program-wide handles, loaded anew by every game.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

extern SDL_Surface* menu;         // the world picture
extern Mix_Music* musique;        // the world music
extern SDL_Surface* tarvonel;     // the ship
extern SDL_Surface* plix[8];      // one picture per enemy: a hit hides only its own
extern SDL_Surface* fire[4];      // 1: left and right shots, 2: up and down shots
extern Mix_Chunk* shoot;          // the shot sound
extern SDL_Surface* vie2;         // the green bar under the life bar
extern SDL_Surface* pauser;       // the pause picture
extern SDL_Surface* sprite_vie1;  // the life bar

// Loads everything for world 1, 2 or 3 (another number loads no world picture).
int loading(int world);
// Releases everything and empties every handle. Releasing an empty handle does nothing.
int clean_output();
