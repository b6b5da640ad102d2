/* Preloaded into the program by the benchmark: notes the moment of every
 * presented frame, video mode, game music start and screenshot, one line each,
 * written at once (the exit service ends the process without flushing). The
 * file is named by PELLORIX_BENCH_EVENTS. */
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

#define NEXT(name) \
    static name##_fn next_##name; \
    if (!next_##name) next_##name = (name##_fn)dlsym(RTLD_NEXT, #name)

typedef int (*SDL_Flip_fn)(void*);
typedef void* (*SDL_SetVideoMode_fn)(int, int, int, unsigned);
typedef int (*Mix_PlayMusic_fn)(void*, int);
typedef void* (*png_create_write_struct_fn)(const char*, void*, void*, void*);

int SDL_Flip(void* screen) {
    NEXT(SDL_Flip);
    int result = next_SDL_Flip(screen);
    note("flip");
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
