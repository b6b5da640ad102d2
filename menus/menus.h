// The two menu screens.
#pragma once
#include <SDL.h>

// The title menu. Opens the screen and the audio device, then, once Play is
// chosen, runs world selection and the games in turn. Never returns.
int SDL_main(void);

// The title menu's loop, on the screen SDL_main opened. Returns once Play is
// confirmed; Exit and SELECT end the program.
void title_menu(SDL_Surface* screen);

// World selection. Returns the world chosen with CROSS (1, 2 or 3); the caller
// enters that game.
int choix(SDL_Surface* screen);
