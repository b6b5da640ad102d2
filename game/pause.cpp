#include "game/pause.h"

#include <SDL.h>

#include "platform/console/ctrl.h"

void pauser_fonction() {
    // Its own sample: the game's, the one that held START, stays as it was.
    SceCtrlData pad{};
    SDL_Delay(500);
    do {
        sceCtrlReadBufferPositive(&pad, 1);
    } while (pad.Buttons != PSP_CTRL_START);
    SDL_Delay(100);
}
