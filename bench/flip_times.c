/* Preloaded into the program by the benchmark: notes the moment of every
 * presented frame, video mode, game music start and screenshot, one line each,
 * written at once (the exit service ends the process without flushing). The
 * file is named by PELLORIX_BENCH_EVENTS. With PELLORIX_BENCH_RENDERER=FILE,
 * it writes into FILE, at the first frame, SDL 2's name of the renderer
 * sdl12-compat made for the window. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int events_fd = -2;

static void note(const char* what) {
    if (events_fd == -2) {
        const char* path = getenv("PELLORIX_BENCH_EVENTS");
        events_fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (events_fd < 0) return;
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    char line[64];
    int n = snprintf(line, sizeof line, "%s %lld\n", what, (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    if (write(events_fd, line, (size_t)n) < 0) events_fd = -1;
}

#define NEXT(name)                \
    static name##_fn next_##name; \
    if (!next_##name) next_##name = (name##_fn)dlsym(RTLD_NEXT, #name)

typedef int (*SDL_Flip_fn)(void*);
typedef void* (*SDL_SetVideoMode_fn)(int, int, int, unsigned);
typedef int (*Mix_PlayMusic_fn)(void*, int);
typedef void* (*png_create_write_struct_fn)(const char*, void*, void*, void*);

/* SDL_RendererInfo begins with the name; the rest is room for its fields. */
struct renderer_info {
    const char* name;
    char rest[128];
};

static void note_renderer(void) {
    static int done;
    const char* path = getenv("PELLORIX_BENCH_RENDERER");
    if (done || !path) return;
    done = 1;
    void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!sdl2) return;
    void* (*window_from_id)(unsigned) = (void* (*)(unsigned))dlsym(sdl2, "SDL_GetWindowFromID");
    void* (*get_renderer)(void*) = (void* (*)(void*))dlsym(sdl2, "SDL_GetRenderer");
    int (*get_info)(void*, struct renderer_info*) =
        (int (*)(void*, struct renderer_info*))dlsym(sdl2, "SDL_GetRendererInfo");
    if (!window_from_id || !get_renderer || !get_info) return;
    for (unsigned id = 1; id < 16; ++id) {
        void* window = window_from_id(id);
        void* renderer = window ? get_renderer(window) : NULL;
        struct renderer_info info = {0};
        if (!renderer || get_info(renderer, &info) != 0 || !info.name) continue;
        FILE* f = fopen(path, "w");
        if (f) {
            fprintf(f, "%s\n", info.name);
            fclose(f);
        }
        return;
    }
}

int SDL_Flip(void* screen) {
    NEXT(SDL_Flip);
    int result = next_SDL_Flip(screen);
    note("flip");
    note_renderer();
    return result;
}

void* SDL_SetVideoMode(int width, int height, int bpp, unsigned flags) {
    NEXT(SDL_SetVideoMode);
    void* screen = next_SDL_SetVideoMode(width, height, bpp, flags);
    note("mode");
    return screen;
}

int Mix_PlayMusic(void* music, int loops) {
    NEXT(Mix_PlayMusic);
    note("music");
    return next_Mix_PlayMusic(music, loops);
}

void* png_create_write_struct(const char* version, void* error_ptr, void* error_fn, void* warn_fn) {
    NEXT(png_create_write_struct);
    note("screenshot");
    return next_png_create_write_struct(version, error_ptr, error_fn, warn_fn);
}
