#include "game/resources.h"

#include <SDL_image.h>

#include "game/picture.h"

SDL_Surface* menu = nullptr;
Mix_Music* musique = nullptr;
SDL_Surface* tarvonel = nullptr;
SDL_Surface* plix[8] = {};
SDL_Surface* fire[4] = {};
Mix_Chunk* shoot = nullptr;
SDL_Surface* vie2 = nullptr;
SDL_Surface* pauser = nullptr;
SDL_Surface* sprite_vie1 = nullptr;

namespace {

// By world number, which runs right to left across world selection
// (menus/choix.cpp): world 1 is the rightmost thumbnail, world 3 the leftmost.
constexpr const char* world_pictures[] = {
    nullptr,
    "./data/monde3.png",  // world 1
    "./data/monde2.png",  // world 2
    "./data/monde.png",   // world 3
};

SDL_Surface* created(int width, int height) {
    return SDL_CreateRGBSurface(SDL_HWSURFACE, width, height, 32, 0, 0, 0, 0);
}

void release(SDL_Surface*& picture) {
    SDL_FreeSurface(picture);
    picture = nullptr;
}

}  // namespace

int loading(int world) {
    if (world >= 1 && world <= 3) menu = load_picture(world_pictures[world]);
    musique = Mix_LoadMUS("./data/audio/fond.ogg");
    tarvonel = IMG_Load("./data/tarvonel/vaisseaux.png");
    for (SDL_Surface*& enemy : plix) enemy = load_picture("./data/ennemy/plix1.png");
    fire[1] = created(40, 3);
    fire[2] = created(3, 40);
    shoot = Mix_LoadWAV_RW(SDL_RWFromFile("./data/audio/shoot.wav", "rb"), 1);
    vie2 = created(450, 20);
    pauser = IMG_Load("./data/PAUSE.png");
    // Blended with per-surface alpha and no colour key: from the screen's
    // format SDL would round the blend otherwise.
    sprite_vie1 = IMG_Load("./data/vie1.bmp");
    return 0;
}

int clean_output() {
    for (SDL_Surface*& surface : fire) release(surface);
    release(sprite_vie1);
    release(menu);
    release(pauser);
    release(tarvonel);
    for (SDL_Surface*& enemy : plix) release(enemy);
    release(vie2);
    // Freeing stops the music and every channel still playing the shot.
    Mix_FreeMusic(musique);
    musique = nullptr;
    Mix_FreeChunk(shoot);
    shoot = nullptr;
    return 0;
}
