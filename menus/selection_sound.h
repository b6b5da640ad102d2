// The menus' selection sound.
#pragma once
#include <SDL_mixer.h>

// Opens the file as a stream that the loader closes itself.
Mix_Chunk* load_selection_sound();
// Once, on the first free channel; nothing when none is free or the sound is missing.
void play_sound(Mix_Chunk* sound);
