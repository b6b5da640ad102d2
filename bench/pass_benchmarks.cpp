// A pass of each screen, unpaced, beside the floor: one memset and one memcpy
// of the whole frame, the least a pass that redraws the screen can cost.
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench.h"
#include "game/partie.h"
#include "game/picture.h"
#include "game/resources.h"
#include "menus/menus.h"
#include "platform/console/controller.h"
#include "platform/console/ctrl.h"
#include "platform/console/display.h"
#include "platform/host/shown_frames.h"
#include "platform/host/window.h"
#include "platform/seams/recording.h"

namespace {

constexpr size_t frame_bytes = size_t(display_width) * display_height * 4;

void floor_memset_memcpy(benchmark::State& state) {
    std::vector<uint8_t> frame(frame_bytes), copy(frame_bytes);
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(frame.data(), value++, frame_bytes);
        std::memcpy(copy.data(), frame.data(), frame_bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}

// The first two drawing steps of every pass, as the game calls them (the
// console layer's own fill and copy): the whole screen filled, then a
// whole-screen picture in the screen's format blitted over it.
void sdl_fill_and_copy(benchmark::State& state) {
    SDL_Surface* screen = screens().off;
    SDL_Surface* picture = load_picture("./data/menu.png");
    for (auto _ : state) {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        SDL_Rect at{0, 0, 0, 0};
        SDL_UpperBlit(picture, nullptr, screen, &at);
    }
    SDL_FreeSurface(picture);
}

ScriptStep samples(long count, uint32_t buttons = 0) {
    ScriptStep s;
    s.kind = ScriptStep::samples;
    s.count = count;
    s.buttons = buttons;
    return s;
}

// The shot step at every pass, as at 60 Hz.
const partie* stepping = nullptr;
Uint32 one_step_later() { return stepping->last_step + 17; }

// Two states one pass apart, drawn in turn, so that every frame differs from
// the one before and is presented.
void game_pass_busy(benchmark::State& state, bool on_video) {
    SDL_Surface* screen = on_video ? screens().video : screens().off;
    controller_play_script({samples(100000000)});
    partie first{};
    busy_scene(first);
    partie second = first;
    stepping = &second;
    ::game_pass(second, screens().off, sceCtrlPeekBufferPositive, one_step_later);
    bool odd = false;
    for (auto _ : state) {
        partie p = (odd = !odd) ? first : second;
        stepping = &p;
        if (!::game_pass(p, screen, sceCtrlPeekBufferPositive, one_step_later)) state.SkipWithError("game over");
    }
    clean_output();
    Mix_HaltMusic();
}

// A recording's check, as the recording takes one every 60 samples: the
// digests of the busy frame on the screen and of rand()'s state, and its line
// written into the recording.
void recording_check(benchmark::State& state) {
    partie p{};
    busy_scene(p);
    draw_frame(p, screens().video);
    if (!record_open("check_bench.txt")) {
        state.SkipWithError("the recording can't be written");
        return;
    }
    for (auto _ : state) record_check(state_check_now());
    record_end(state_check_now());
    clean_output();
    Mix_HaltMusic();
}

// What a recording adds at every flip: the digest of the busy frame shown,
// folded into the frames shown since the last check.
void shown_frame(benchmark::State& state) {
    partie p{};
    busy_scene(p);
    draw_frame(p, screens().video);
    digest_shown_frames();
    for (auto _ : state) frame_shown(screens().video);
    benchmark::DoNotOptimize(take_shown_frames());
    clean_output();
    Mix_HaltMusic();
}

enum class Menu { title, world_selection };
constexpr long menu_passes = 120;

// One visit of the menu per iteration, timed from its first read to the one
// that leaves it: menu_passes passes, its loading left out. The time given to
// Google Benchmark as the iteration's is the thread's CPU time per pass.
void menu_pass(benchmark::State& state, Menu menu, bool on_video, bool changing) {
    SDL_Surface* screen = on_video ? screens().video : screens().off;
    std::vector<ScriptStep> script;
    if (!changing) {
        script.push_back(samples(menu_passes));
    } else {
        // Every sample moves the highlight or the selector, and back.
        uint32_t there = menu == Menu::title ? PSP_CTRL_DOWN : PSP_CTRL_LEFT;
        uint32_t back = menu == Menu::title ? PSP_CTRL_UP : PSP_CTRL_RIGHT;
        for (long i = 0; i < menu_passes / 2; ++i) {
            script.push_back(samples(1, there));
            script.push_back(samples(1, back));
        }
    }
    script.push_back(samples(1, PSP_CTRL_CROSS));
    for (auto _ : state) {
        controller_play_script(script);
        wait_marks().clear();
        if (menu == Menu::title)
            title_menu(screen);
        else
            choix(screen);
        const std::vector<uint64_t>& marks = wait_marks();
        if (marks.size() != size_t(menu_passes) + 1) {
            state.SkipWithError("the menu took another number of samples");
            break;
        }
        state.SetIterationTime(double(marks.back() - marks.front()) / 1e9 / double(menu_passes));
    }
    Mix_HaltChannel(-1);
}

#define PASS_BENCHMARK(name, ...) BENCHMARK_CAPTURE(name, __VA_ARGS__)->Unit(benchmark::kMicrosecond)

}  // namespace

BENCHMARK(floor_memset_memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(sdl_fill_and_copy)->Unit(benchmark::kMicrosecond);
PASS_BENCHMARK(game_pass_busy, no_flip, false);
PASS_BENCHMARK(game_pass_busy, flip, true);
BENCHMARK(recording_check)->Unit(benchmark::kMicrosecond);
BENCHMARK(shown_frame)->Unit(benchmark::kMicrosecond);
PASS_BENCHMARK(menu_pass, title_no_flip, Menu::title, false, false)->UseManualTime()->Iterations(4);
PASS_BENCHMARK(menu_pass, title_flip_unchanged, Menu::title, true, false)->UseManualTime()->Iterations(4);
PASS_BENCHMARK(menu_pass, title_flip_changing, Menu::title, true, true)->UseManualTime()->Iterations(4);
PASS_BENCHMARK(menu_pass, world_no_flip, Menu::world_selection, false, false)->UseManualTime()->Iterations(4);
PASS_BENCHMARK(menu_pass, world_flip_unchanged, Menu::world_selection, true, false)->UseManualTime()->Iterations(4);
PASS_BENCHMARK(menu_pass, world_flip_changing, Menu::world_selection, true, true)->UseManualTime()->Iterations(4);
