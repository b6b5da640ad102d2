#include <SDL_mixer.h>

#include <cstdlib>

#include "bench/bench.h"
#include "game/partie.h"
#include "platform/console/display.h"
#include "platform/host/window.h"

void close_screens() {
    Mix_CloseAudio();
    SDL_Quit();
}

const Screens& screens() {
    static Screens s;
    if (s.video) return s;
    // As the program opens them: the desktop's defaults, then the title menu's calls.
    set_desktop_defaults();
    SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO);
    // Closed before the libraries' own destructors run: sdl12-compat's unloads
    // SDL 2, and SDL's audio thread, still mixing, would call into nothing.
    std::atexit(close_screens);
    s.video = SDL_SetVideoMode(display_width, display_height, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
    Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024);
    if (!s.video) return s;
    const SDL_PixelFormat* f = s.video->format;
    s.off = SDL_CreateRGBSurface(SDL_SWSURFACE, display_width, display_height, f->BitsPerPixel, f->Rmask, f->Gmask,
                                 f->Bmask, f->Amask);
    return s;
}

void busy_scene(partie& p) {
    start_game(p, 3);
    for (int i = 0; i < 8; ++i) p.pos_enemy[i] = {Sint16(20 + 57 * i), Sint16(185 + 15 * (i % 3)), 0, 0};
    // Shots in the top half, every enemy in the bottom one: no hit, no dodge.
    for (int k = 1; k <= 7; ++k) {
        p.shot[k][left] = {Sint16(30 + 60 * k), Sint16(20 + 6 * k), 0, 0};
        p.shot[k][right] = {Sint16(10 + 60 * k), Sint16(70 + 6 * k), 0, 0};
        p.shot[k][up] = {Sint16(5 + 60 * k), 60, 0, 0};
        p.shot[k][down] = {Sint16(35 + 60 * k), 30, 0, 0};
    }
    for (int32_t& index : p.shot_index) index = 7;
    p.pos_ship = {240, 136, 0, 0};
}
