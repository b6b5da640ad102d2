// World selection: three worlds side by side and a selector frame around one.
#include <SDL.h>
#include <SDL_mixer.h>

#include "game/picture.h"
#include "menus/menus.h"
#include "menus/press.h"
#include "menus/selection_sound.h"
#include "platform/console/ctrl.h"
#include "platform/console/loadexec.h"

namespace {
constexpr const char* background_file = "./data/menu_w.png";
constexpr const char* selector_file = "./data/selecteur.bmp";

struct Thumbnail {
    int slot;
    const char* file;
    SDL_Rect at;
};
// Each thumbnail's slot is its place in Selection::monde, 1 to 3 from the
// left; that array keeps the console game's five places, 0 and 4 empty.
constexpr Thumbnail thumbnails[] = {
    {1, "./data/mondeb.png", {30, 105, 0, 0}},
    {2, "./data/monde2b.png", {180, 105, 0, 0}},
    {3, "./data/monde3b.png", {330, 105, 0, 0}},
};

// The index counts places from the right and the world entered is index + 1,
// so worlds are numbered right to left: the rightmost thumbnail (lava) enters
// world 1, the leftmost (green) world 3, as game/resources.cpp loads them.
constexpr int rightmost = 0, leftmost = 2;
constexpr int first_index = 1;
constexpr Sint16 first_selector_x = 160, selector_y = 85, selector_step = 150;

struct Selection {
    SDL_Surface* background = nullptr;
    SDL_Surface* selector = nullptr;
    SDL_Surface* monde[5] = {};  // by slot: 0 and 4 stay empty
    Mix_Chunk* sound = nullptr;
};

void load(Selection& s) {
    s.background = load_picture(background_file);
    s.selector = load_picture(selector_file);
    for (const auto& t : thumbnails) s.monde[t.slot] = load_picture(t.file);
    s.sound = load_selection_sound();
}

// Released on leaving, so that repeated visits hold nothing.
void release(Selection& s) {
    SDL_FreeSurface(s.background);
    SDL_FreeSurface(s.selector);
    for (SDL_Surface* m : s.monde) SDL_FreeSurface(m);
    Mix_FreeChunk(s.sound);
    s = Selection{};
}

void blit(SDL_Surface* picture, SDL_Surface* screen, SDL_Rect at) { SDL_UpperBlit(picture, nullptr, screen, &at); }

void draw(SDL_Surface* screen, const Selection& s, SDL_Rect selector_at) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 0, 255));
    blit(s.background, screen, {0, 0, 0, 0});
    for (const auto& t : thumbnails) blit(s.monde[t.slot], screen, t.at);
    // A missing selector has no pixel format to key.
    if (s.selector) SDL_SetColorKey(s.selector, SDL_SRCCOLORKEY, SDL_MapRGB(s.selector->format, 255, 255, 255));
    blit(s.selector, screen, selector_at);
    SDL_Flip(screen);
}
}  // namespace

int choix(SDL_Surface* screen) {
    Selection s;
    load(s);
    int index = first_index;
    SDL_Rect selector_at{first_selector_x, selector_y, 0, 0};
    sceCtrlSetSamplingCycle(0);
    sceCtrlSetSamplingMode(PSP_CTRL_MODE_ANALOG);

    // CROSS carried over from the title menu or from firing as a game ended
    // is held at the first sample, so it starts nothing.
    press_watch watch;
    SceCtrlData pad;
    for (;;) {
        sceCtrlReadBufferPositive(&pad, 1);
        switch (new_press(watch, pad.Buttons)) {
            case PSP_CTRL_RIGHT:
                if (index != rightmost) {
                    play_sound(s.sound);
                    --index;
                    selector_at.x += selector_step;
                }
                break;
            case PSP_CTRL_LEFT:
                if (index != leftmost) {
                    play_sound(s.sound);
                    ++index;
                    selector_at.x -= selector_step;
                }
                break;
            case PSP_CTRL_CROSS:
                Mix_HaltMusic();
                release(s);
                return index + 1;
            case PSP_CTRL_SELECT: sceKernelExitGame(); break;
        }
        draw(screen, s, selector_at);
    }
}
