// The library calls the program takes over at link time. The linker's --wrap=X
// sends every call of X in the program's own objects to __wrap_X, and
// __real_X to the library's X; calls that the shared libraries make among
// themselves are never seen. Each pair is declared here once, with the type of
// the library's own declaration in the edition being built (the browser's SDL
// takes const rectangles where SDL 1.2 does not): a __wrap_X or __real_X
// written with another prototype is a conflicting declaration, a build error.
// Which edition wraps which: the lists beside this header.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <ctime>

// A library's function type, without the C library's noexcept, which only
// some editions' headers carry.
template <typename F>
struct wrap_type_of;
template <typename R, typename... A>
struct wrap_type_of<R(A...)> {
    using type = R(A...);
};
template <typename R, typename... A>
struct wrap_type_of<R(A...) noexcept> {
    using type = R(A...);
};
template <typename F>
using wrap_type = typename wrap_type_of<F>::type;

using time_call = wrap_type<decltype(::time)>;
using rand_call = wrap_type<decltype(::rand)>;
using srand_call = wrap_type<decltype(::srand)>;
using flip_call = wrap_type<decltype(SDL_Flip)>;
using set_video_mode_call = wrap_type<decltype(SDL_SetVideoMode)>;
using get_video_surface_call = wrap_type<decltype(SDL_GetVideoSurface)>;
using upper_blit_call = wrap_type<decltype(SDL_UpperBlit)>;
using fill_rect_call = wrap_type<decltype(SDL_FillRect)>;
using set_color_key_call = wrap_type<decltype(SDL_SetColorKey)>;
using set_alpha_call = wrap_type<decltype(SDL_SetAlpha)>;
using free_surface_call = wrap_type<decltype(SDL_FreeSurface)>;
using img_load_call = wrap_type<decltype(IMG_Load)>;
using delay_call = wrap_type<decltype(SDL_Delay)>;
using mix_open_audio_call = wrap_type<decltype(Mix_OpenAudio)>;
using mix_load_mus_call = wrap_type<decltype(Mix_LoadMUS)>;
using mix_load_wav_rw_call = wrap_type<decltype(Mix_LoadWAV_RW)>;
using rw_from_file_call = wrap_type<decltype(SDL_RWFromFile)>;
using create_rgb_surface_call = wrap_type<decltype(SDL_CreateRGBSurface)>;
using lock_surface_call = wrap_type<decltype(SDL_LockSurface)>;
using unlock_surface_call = wrap_type<decltype(SDL_UnlockSurface)>;

extern "C" {
// A script's or a recording's fixed time (platform/seams/fixed_time.cpp).
time_call __wrap_time, __real_time;
// The one generator of every edition (platform/console/rand.cpp).
rand_call __wrap_rand, __real_rand;
srand_call __wrap_srand, __real_srand;
// Presenting frames: an unchanged frame is not presented again, a new mode
// starts black (each edition's presentation.cpp).
flip_call __wrap_SDL_Flip, __real_SDL_Flip;
set_video_mode_call __wrap_SDL_SetVideoMode, __real_SDL_SetVideoMode;
// The frame the screens draw into, when the Windows edition scales it; on the
// desktop, none while no mode is set (platform/host/video_surface.h).
get_video_surface_call __wrap_SDL_GetVideoSurface, __real_SDL_GetVideoSurface;
// The screens' blits and fills (platform/linux/blit.cpp, platform/web/blit.cpp).
upper_blit_call __wrap_SDL_UpperBlit, __real_SDL_UpperBlit;
fill_rect_call __wrap_SDL_FillRect, __real_SDL_FillRect;
// What the browser's SDL does otherwise than SDL 1.2: colour keys, alpha and
// the surfaces' copies (platform/web/color_key.cpp, platform/web/blit.cpp),
// the pictures (platform/web/picture_file.cpp) and surfaces kept in memory
// (platform/web/surfaces.cpp).
set_color_key_call __wrap_SDL_SetColorKey, __real_SDL_SetColorKey;
set_alpha_call __wrap_SDL_SetAlpha, __real_SDL_SetAlpha;
free_surface_call __wrap_SDL_FreeSurface, __real_SDL_FreeSurface;
// On the desktop, a picture or sound that can't be loaded is said, with the
// file and why (platform/linux/file_loads.cpp).
img_load_call __wrap_IMG_Load, __real_IMG_Load;
mix_load_mus_call __wrap_Mix_LoadMUS, __real_Mix_LoadMUS;
mix_load_wav_rw_call __wrap_Mix_LoadWAV_RW, __real_Mix_LoadWAV_RW;
rw_from_file_call __wrap_SDL_RWFromFile, __real_SDL_RWFromFile;
// The pause's delays, none when the console runs unpaced (platform/console/sleep.cpp);
// in the page, what tells the pause from a running game when it is shown again
// (platform/web/touch.cpp).
delay_call __wrap_SDL_Delay, __real_SDL_Delay;
// The trace's line on the sound device as opened, and the player's when none
// opens (platform/seams/audio_open.cpp).
mix_open_audio_call __wrap_Mix_OpenAudio, __real_Mix_OpenAudio;
create_rgb_surface_call __wrap_SDL_CreateRGBSurface, __real_SDL_CreateRGBSurface;
lock_surface_call __wrap_SDL_LockSurface, __real_SDL_LockSurface;
unlock_surface_call __wrap_SDL_UnlockSurface, __real_SDL_UnlockSurface;
}
