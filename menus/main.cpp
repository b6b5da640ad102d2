// The title menu: opens the screen and the audio device, offers Play and Exit,
// then runs world selection and the games in turn.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>

#include "game/jeu.h"
#include "game/picture.h"
#include "menus/menus.h"
#include "menus/press.h"
#include "menus/selection_sound.h"
#include "platform/console/ctrl.h"
#include "platform/console/loadexec.h"

namespace {
enum Picture { background, play_plain, play_lit, exit_plain, exit_lit, picture_count };

constexpr const char* picture_files[picture_count] = {
    "./data/menu.png", "./data/play.bmp", "./data/play_p.bmp", "./data/exit.bmp", "./data/exit_p.bmp",
};

enum Selection { select_play, select_exit };

struct Drawn {
    Picture play, exit;
};
constexpr Drawn drawn_for[] = {
    {play_lit, exit_plain},  // Play selected
    {play_plain, exit_lit},  // Exit selected
};

constexpr SDL_Rect background_at{0, 0, 0, 0};
constexpr SDL_Rect play_at{160, 100, 0, 0};
constexpr SDL_Rect exit_at{160, 190, 0, 0};

void blit(SDL_Surface* picture, SDL_Surface* screen, SDL_Rect at) { SDL_UpperBlit(picture, nullptr, screen, &at); }

void draw(SDL_Surface* screen, SDL_Surface* const pictures[], Selection selection) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    blit(pictures[background], screen, background_at);
    blit(pictures[drawn_for[selection].play], screen, play_at);
    blit(pictures[drawn_for[selection].exit], screen, exit_at);
    SDL_Flip(screen);
}
}  // namespace

void title_menu(SDL_Surface* screen) {
    SDL_Surface* pictures[picture_count];
    for (int i = 0; i < picture_count; ++i) pictures[i] = load_picture(picture_files[i]);
    // Kept for the whole run: freeing it on leaving would cut the confirming CROSS's sound.
    static Mix_Chunk* sound = nullptr;
    if (!sound) sound = load_selection_sound();
    Selection selection = select_play;
    bool play = false;
    press_watch watch;
    SceCtrlData pad;
    while (!play) {
        sceCtrlReadBufferPositive(&pad, 1);
        switch (new_press(watch, pad.Buttons)) {
            case PSP_CTRL_UP:
                play_sound(sound);
                selection = select_play;
                break;
            case PSP_CTRL_DOWN:
                play_sound(sound);
                selection = select_exit;
                break;
            case PSP_CTRL_CROSS:
                Mix_HaltMusic();
                play_sound(sound);
                if (selection == select_exit) sceKernelExitGame();
                play = true;
                break;
            case PSP_CTRL_SELECT: sceKernelExitGame(); break;
        }
        if (!play) draw(screen, pictures, selection);
    }
    // Never shown again.
    for (SDL_Surface* picture : pictures) SDL_FreeSurface(picture);
}

int SDL_main(void) {
    SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO);
    SDL_Surface* screen = SDL_SetVideoMode(480, 272, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (!screen) {
        std::fprintf(stderr, "pellorix: can't set the 480x272 32-bit video mode: %s\n", SDL_GetError());
        std::exit(EXIT_FAILURE);
    }
    Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024);
    sceCtrlSetSamplingCycle(0);
    sceCtrlSetSamplingMode(PSP_CTRL_MODE_ANALOG);

    title_menu(screen);

    // The screens hand over here, so any number of games leaves the stack as it is.
    for (;;) jeu(screen, choix(screen));
}
