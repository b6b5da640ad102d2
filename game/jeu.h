// One game in a chosen world.
#pragma once
#include <SDL.h>

// Plays one game in world 1, 2 or 3. Returns when all eight enemies are gone:
// the caller then enters world selection. The world music is left playing.
void jeu(SDL_Surface* screen, int world);
