// The least a window at 60 Hz can cost on this machine, on the same SDL as the
// game: `frames` presents a new 480 x 272 frame every 1/60 s, `idle` presents
// one and then only polls events every 1/60 s. Scaling, the scale method and
// the renderer come from the environment, as for the game. Prints the
// renderer SDL chose once the first frame is shown, then runs until killed.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
// SDL 2's name of the renderer sdl12-compat made for the window, asked of the
// SDL 2 library it loaded.
const char* renderer_name() {
    void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!sdl2) return "unknown (no SDL 2 loaded)";
    using WindowFromId = void* (*)(Uint32);
    using GetRenderer = void* (*)(void*);
    using GetInfo = int (*)(void*, void*);
    auto window_from_id = reinterpret_cast<WindowFromId>(dlsym(sdl2, "SDL_GetWindowFromID"));
    auto get_renderer = reinterpret_cast<GetRenderer>(dlsym(sdl2, "SDL_GetRenderer"));
    auto get_info = reinterpret_cast<GetInfo>(dlsym(sdl2, "SDL_GetRendererInfo"));
    if (!window_from_id || !get_renderer || !get_info) return "unknown";
    // SDL_RendererInfo begins with the name; the rest is room for its fields.
    static struct {
        const char* name;
        char rest[128];
    } info;
    for (Uint32 id = 1; id < 16; ++id)
        if (void* window = window_from_id(id))
            if (void* renderer = get_renderer(window))
                if (get_info(renderer, &info) == 0 && info.name) return info.name;
    return "none (no renderer on the window)";
}

void next_tick(timespec& tick) {
    tick.tv_nsec += 1000000000L / 60;
    if (tick.tv_nsec >= 1000000000L) tick.tv_sec += 1, tick.tv_nsec -= 1000000000L;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &tick, nullptr);
}
}  // namespace

int main(int argc, char** argv) {
    const bool frames = argc > 1 && std::strcmp(argv[1], "frames") == 0;
    if (argc < 2 || (!frames && std::strcmp(argv[1], "idle") != 0)) {
        std::fprintf(stderr, "usage: window_floor frames|idle\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Surface* screen = SDL_SetVideoMode(480, 272, 32, SDL_SWSURFACE);
    if (!screen) return 1;
    SDL_FillRect(screen, nullptr, 0);
    SDL_Flip(screen);
    std::printf("%s\n", renderer_name());
    std::fflush(stdout);
    timespec tick;
    clock_gettime(CLOCK_MONOTONIC, &tick);
    for (Uint32 n = 0;; ++n) {
        for (SDL_Event e; SDL_PollEvent(&e);)
            if (e.type == SDL_QUIT) {
                SDL_Quit();
                return 0;
            }
        if (frames) {
            SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, Uint8(n), Uint8(n * 3), Uint8(n * 7)));
            SDL_Flip(screen);
        }
        next_tick(tick);
    }
}
