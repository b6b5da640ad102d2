#include "game/partie.h"
#include "game/resources.h"

namespace {

// Hit boxes, bounds included, relative to the enemy's top-left corner; in the
// order the directions are tested.
struct hit_box {
    direction d;
    int sx_from, sx_to, sy_from, sy_to;
};

constexpr hit_box hit_boxes[4] = {
    {right, -10, 25, 0, 32},
    {left, -10, 25, -10, 32},
    {up, 0, 32, -40, 30},
    {down, 0, 32, -10, 20},
};

void park_after_hit(partie& p, direction d) {
    for (auto& slot : p.shot) {
        SDL_Rect& s = slot[d];
        switch (d) {
            case right: s.x = 480; break;
            case left: s.x = 1; break;
            case up: s.y = 1; break;
            case down: s.y = 272; break;
        }
    }
}

void hits(partie& p, int i) {
    const int ex = p.pos_enemy[i].x, ey = p.pos_enemy[i].y;
    for (const hit_box& box : hit_boxes) {
        if (p.gone[i]) return;
        for (auto& slot : p.shot) {
            const int sx = slot[box.d].x, sy = slot[box.d].y;
            if (sx < ex + box.sx_from || sx > ex + box.sx_to) continue;
            if (sy < ey + box.sy_from || sy > ey + box.sy_to) continue;
            if (plix[i]) SDL_SetAlpha(plix[i], SDL_SRCALPHA, 0);
            p.gone[i] = 1;
            park_after_hit(p, box.d);
            break;
        }
    }
}

// The rectangle's coordinates are copied in and written back: some SDLs give
// them another width than Sint16.
void dodge(partie& p, int i) {
    Sint16 ex = Sint16(p.pos_enemy[i].x), ey = Sint16(p.pos_enemy[i].y);
    for (const auto& slot : p.shot) {
        int sx = slot[left].x, sy = slot[left].y;
        // A shot flying left at it: up, or down at the top.
        if (ex < sx && sx <= ex + 65 && ey - 5 < sy && sy <= ey + 65) {
            if (ey >= 10)
                ey = moved(ey, -15);
            else if (ex < 445)
                ey = moved(ey, 50);
        }
        sx = slot[right].x, sy = slot[right].y;
        // A shot flying right at it: down, or up at the bottom.
        if (ex - 65 <= sx && sx < ex && ey - 35 < sy && sy <= ey + 35) {
            if (ey < 235)
                ey = moved(ey, 15);
            else if (ex < 445)
                ey = moved(ey, -50);
        }
        sx = slot[up].x, sy = slot[up].y;
        // A shot flying up at it: left.
        if (ex - 5 < sx && sx <= ex + 65 && ey < sy && sy <= ey + 65) {
            if (ex >= 10) ex = moved(ex, -10);
        }
        sx = slot[down].x, sy = slot[down].y;
        // A shot flying down at it: right.
        if (ex - 65 <= sx && sx < ex && ey - 35 < sy && sy <= ey) {
            if (ex < 445) ex = moved(ex, 10);
        }
    }
    p.pos_enemy[i].x = ex;
    p.pos_enemy[i].y = ey;
}

void chase(partie& p, int i) {
    Sint16 ex = Sint16(p.pos_enemy[i].x), ey = Sint16(p.pos_enemy[i].y);
    const int shx = p.pos_ship.x, shy = p.pos_ship.y;
    // The ship near on its left, a little lower: 8 towards it.
    if (ex - 100 <= shx && shx < ex && ey < shy && shy <= ey + 40) ex = moved(ex, -8);
    // The ship near on its right, a little lower: 8 towards it.
    if (ex < shx && shx <= ex + 100 && ey < shy && shy <= ey + 40) ex = moved(ex, 8);
    // The ship near above it, a little to its left: 8 up.
    if (ex - 40 <= shx && shx < ex && ey - 100 <= shy && shy < ey) ey = moved(ey, -8);
    // The ship near below it, a little to its left: 8 down.
    if (ex - 40 <= shx && shx < ex && ey < shy && shy <= ey + 100) ey = moved(ey, 8);
    p.pos_enemy[i].x = ex;
    p.pos_enemy[i].y = ey;
}

}  // namespace

void enemy_stage(partie& p) {
    for (int i = 0; i < 8; ++i) {
        hits(p, i);
        if (p.gone[i]) continue;
        dodge(p, i);
        chase(p, i);
    }
}

bool all_gone(const partie& p) {
    for (uint8_t g : p.gone)
        if (!g) return false;
    return true;
}
