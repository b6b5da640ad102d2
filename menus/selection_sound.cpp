/*
 * Loads and plays the menu sound; callers keep the returned chunk.
 */
#include "menus/selection_sound.h"

Mix_Chunk* load_selection_sound() { return Mix_LoadWAV_RW(SDL_RWFromFile("./data/audio/selection.wav", "rb"), 1); }

void play_sound(Mix_Chunk* sound) {
    if (sound) Mix_PlayChannelTimed(-1, sound, 0, -1);
}
