// What the benchmark's parts share.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

uint64_t now_ns();
// CPU time of the calling thread. The machine is shared: time on the CPU is
// steadier than time on the clock.
uint64_t thread_cpu_ns();

// In this program the console's 60 Hz waits do not wait (unpaced.cpp): each
// only notes the thread's CPU time, so that a menu's passes are timed from one
// read to the next.
std::vector<uint64_t>& wait_marks();
// The wait that does so, set as the console clock's (set_tick_wait).
void unpaced_tick(uint64_t& last_tick);

// The screen as the title menu opens it, and an off-screen surface of its
// format: a pass drawn there is the same work, and its SDL_Flip does nothing.
struct Screens {
    SDL_Surface* video = nullptr;
    SDL_Surface* off = nullptr;
};
// Opens them at the first call; the working directory must hold data/.
const Screens& screens();
// Closes the sound and SDL; screens() has it called at exit.
void close_screens();

// Scene of a game in full swing: eight enemies, seven shots in each direction
// on screen, none of them near an enemy. The game's resources are loaded.
struct partie;
void busy_scene(partie& p);

// In-process figures by benchmark name, in nanoseconds of the benchmark
// thread's CPU time (median of repetitions).
using Timings = std::map<std::string, double>;
Timings run_in_process_benchmarks(int argc, char** argv);
