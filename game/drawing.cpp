#include <climits>

#include "game/partie.h"
#include "game/resources.h"

namespace {

// A shot is drawn while its moving coordinate lies in [from, below).
struct shot_guard {
    bool on_x;
    int from, below;
    int picture;  // index into fire
};

constexpr shot_guard guards[4] = {
    /* left  */ {true, 3, INT_MAX, 1},
    /* right */ {true, INT_MIN, 478, 1},
    /* up    */ {false, 3, INT_MAX, 2},
    /* down  */ {false, INT_MIN, 270, 2},
};

// A missing picture draws nothing and leaves its rectangle as it was.
void blit(SDL_Surface* picture, SDL_Surface* screen, SDL_Rect& at) {
    if (picture) SDL_UpperBlit(picture, nullptr, screen, &at);
}

// Fills need the target's own pixel format, so a missing surface gets none.
void fill(SDL_Surface* surface, Uint8 r, Uint8 g, Uint8 b) {
    if (surface) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, r, g, b));
}

}  // namespace

void draw_frame(partie& p, SDL_Surface* screen) {
    fill(fire[1], 255, 0, 0);
    fill(fire[2], 255, 0, 0);
    fill(screen, 0, 0, 0);
    if (sprite_vie1) SDL_SetAlpha(sprite_vie1, SDL_SRCALPHA, 150);
    fill(vie2, 0, 255, 0);
    for (SDL_Surface* enemy : plix)
        if (enemy) SDL_SetColorKey(enemy, SDL_SRCCOLORKEY, SDL_MapRGB(enemy->format, 255, 255, 255));
    blit(menu, screen, p.pos_origin);
    blit(vie2, screen, p.pos_vie);
    // Gone enemies too: their alpha 0 hides them, and the write-back holds
    // every enemy at the left and top edges.
    for (int i = 0; i < 8; ++i) blit(plix[i], screen, p.pos_enemy[i]);
    blit(tarvonel, screen, p.pos_ship);
    blit(sprite_vie1, screen, p.pos_vie);
    for (auto& slot : p.shot)
        for (int d = left; d <= down; ++d) {
            const shot_guard& g = guards[d];
            const int c = g.on_x ? slot[d].x : slot[d].y;
            if (c >= g.from && c < g.below) blit(fire[g.picture], screen, slot[d]);
        }
    SDL_Flip(screen);
}
