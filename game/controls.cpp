#include <SDL_mixer.h>

#include <cstdlib>

#include "game/partie.h"
#include "game/pause.h"
#include "game/resources.h"
#include "platform/console/ctrl.h"
#include "platform/console/loadexec.h"
#include "screenshot/screenshot.h"

namespace {

struct firing {
    int dx, dy;  // from pos_ship at the beginning of the pass
};

constexpr firing placed_at[4] = {
    /* left  */ {-25, 15},
    /* right */ {45, 15},
    /* up    */ {15, -35},
    /* down  */ {15, 35},
};

struct shot_move {
    int dx, dy;
};

constexpr shot_move each_step[4] = {
    /* left  */ {-15, 0},
    /* right */ {15, 0},
    /* up    */ {0, -15},
    /* down  */ {0, 15},
};

void pause_game(partie& p, SDL_Surface* screen) {
    // Over whatever the drawing buffer holds: the frame before the last one.
    if (pauser) SDL_UpperBlit(pauser, nullptr, screen, &p.pos_origin);
    SDL_Flip(screen);
    pauser_fonction();
}

}  // namespace

int retour_a_zero(int limit, int value) { return value == limit ? 0 : value; }

Sint16 moved(Sint16 coordinate, int delta) {
    // Held at the ends: a shot far out of sight must never wrap back into play.
    int v = coordinate + delta;
    if (v < -32768) return -32768;
    if (v > 32767) return 32767;
    return Sint16(v);
}

void wrap_shot_indices(partie& p) {
    for (int32_t& index : p.shot_index) index = retour_a_zero(7, index);
}

void fire_shot(partie& p, direction d) {
    p.shot_index[d] += 1;
    Mix_PlayChannelTimed(-1, shoot, 0, -1);
    SDL_Rect& s = p.shot[p.shot_index[d]][d];
    s.x = moved(p.pos_ship.x, placed_at[d].dx);
    s.y = moved(p.pos_ship.y, placed_at[d].dy);
}

void act_on_buttons(partie& p, SDL_Surface* screen) {
    const uint32_t before = p.held_before;
    p.held_before = p.pad.Buttons;
    switch (p.pad.Buttons) {
        case PSP_CTRL_TRIANGLE: fire_shot(p, up); break;
        case PSP_CTRL_CROSS: fire_shot(p, down); break;
        case PSP_CTRL_SQUARE: fire_shot(p, left); break;
        case PSP_CTRL_CIRCLE: fire_shot(p, right); break;
        case PSP_CTRL_START: pause_game(p, screen); break;
        case PSP_CTRL_UP:
            // One picture a press: a held UP would stall every pass for a capture.
            if (before != PSP_CTRL_UP) nomduscreenshot("screenshot", rand() % 999, ".png");
            break;
        case PSP_CTRL_SELECT: sceKernelExitGame(); break;
        default: break;
    }
}

void move_ship(partie& p, uint8_t lx, uint8_t ly) {
    // No test at the left and top: the ship's blit writes a negative x or y back as 0.
    if (lx < 30)
        p.pos_ship.x = moved(p.pos_ship.x, -6);
    else if (lx > 180 && p.pos_ship.x < 440)
        p.pos_ship.x = moved(p.pos_ship.x, 6);
    if (ly < 30)
        p.pos_ship.y = moved(p.pos_ship.y, -6);
    else if (ly > 180 && p.pos_ship.y < 235)
        p.pos_ship.y = moved(p.pos_ship.y, 6);
}

void shot_step(partie& p, uint32_t now) {
    // Signed, so that a clock that wraps still steps; never more than one step.
    if (int32_t(now - p.last_step) < 16) return;
    for (auto& slot : p.shot)
        for (int d = left; d <= down; ++d) {
            slot[d].x = moved(slot[d].x, each_step[d].dx);
            slot[d].y = moved(slot[d].y, each_step[d].dy);
        }
    p.last_step = now;
}
