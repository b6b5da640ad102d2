/*
 * Picks one pad sample per pass from the positions on p. The target and side held in me are the
 * only state kept between passes, so the same player has to be handed back each time.
 */
#include "tests/support/game_player.h"

namespace test_support {

SceCtrlData player_sample(const partie& p, player& me) {
    SceCtrlData s{};
    s.Lx = s.Ly = 128;
    int i = 0;
    while (i < 8 && p.gone[i]) ++i;
    if (i == 8) return s;
    const int ex = p.pos_enemy[i].x, ey = p.pos_enemy[i].y;
    const int shx = p.pos_ship.x, shy = p.pos_ship.y;
    // The gap between 101 and 137 keeps the side from flipping: at ey 119 it comes from below,
    // still does at 130, and changes to above only at 138.
    if (me.target != i || (me.from_below && ey > 137) || (!me.from_below && ey < 101)) me = {i, ey <= 119};
    const bool below = me.from_below;
    const int distance = below ? shy - ey : ey - shy;
    const uint8_t away = below ? 255 : 0, closer = below ? 0 : 255;
    const bool chases = ex > 444;
    const int x_from = chases ? ex - 15 : ex;  // shots leave 15 right of the ship
    const int x_to = ex + 17 < 444 ? ex + 17 : 444;
    const int reach_from = below ? (chases ? 10 : 41) : 30, reach_to = below ? 65 : 45;
    const bool lined_up = shx >= x_from && shx <= x_to;
    if (lined_up && distance >= reach_from && distance <= reach_to) {
        s.Buttons = below ? PSP_CTRL_TRIANGLE : PSP_CTRL_CROSS;
    } else if (lined_up && distance > reach_to) {
        s.Ly = closer;
    } else if (distance <= 100) {
        s.Ly = away;
        if (shx >= ex - 40 && shx < ex) s.Lx = 0;  // out of its vertical chase
    } else {
        s.Lx = shx < x_from ? 255 : 0;
    }
    return s;
}

}  // namespace test_support
