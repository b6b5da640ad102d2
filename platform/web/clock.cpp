#include "platform/console/clock.h"

#include <emscripten.h>

// The web edition's vertical blank is the browser's animation frame: a tick's
// pass runs in the first frame at or after the tick, so that what it draws is
// shown with that frame. The ticks stay on the 60 Hz grid whatever the
// screen's rate: on a 120 Hz screen every other frame runs a pass, on a 60 Hz
// one every frame. A browser whose frames come late (a busy machine, or one
// that draws a changing canvas at 30 frames a second) gets the passes of every
// tick due by then, back to back, of which it shows the last: the game keeps
// its pace, as a console that drops a frame it can't show.
namespace {
double epoch_ms = emscripten_get_now();
bool aligned = false;

// The most passes run between two frames. Ticks further behind than that are
// dropped, oldest first, as the desktop drops a tick it missed: a page that
// got no frames for a while goes on from now, not from then.
constexpr uint64_t passes_a_frame = 4;
uint64_t passes_since_frame = 0;

// How far after a tick the frames fall. Set once, at the first frame: 4 ms
// keeps frames of 60 Hz and of 120 Hz screens clear of the ticks on both
// sides, so that a frame's small lateness never moves a pass to another one.
constexpr double frame_after_tick_ms = 4;

// The next animation frame's time. A hidden page is the console put to sleep
// (platform/web/page_life.js): no pass until it is shown again. One hidden
// while it waits gets no frames: after 100 ms it goes on at the browser's
// timers, to fall asleep at the next wait. One watch timer looks after every
// wait, armed again only when it comes due, rather than a timer set and
// cleared at each frame. The pass it wakes may end the game: woken as the
// runtime's own timers wake it, the exit is taken as one and not thrown on to
// the page.
// clang-format off
EM_JS(double, next_animation_frame_ms, (), {
    return Asyncify.handleSleep(wakeUp => {
        const wake = time => callUserCallback(() => wakeUp(time));
        const watch = () => {
            const wait = Module.frameWait;
            Module.frameWatch = 0;
            if (!wait) return;
            const left = wait.since + 100 - performance.now();
            if (left > 0) return void (Module.frameWatch = setTimeout(watch, left));
            Module.frameWait = null;
            cancelAnimationFrame(wait.frame);
            wake(performance.now());
        };
        const next_frame = () => {
            const wait = Module.frameWait = {since: performance.now()};
            wait.frame = requestAnimationFrame(time => { Module.frameWait = null; wake(time); });
            if (!Module.frameWatch) Module.frameWatch = setTimeout(watch, 100);
        };
        if (!document.hidden) return next_frame();
        const shown = () => {
            if (document.hidden) return;
            document.removeEventListener('visibilitychange', shown);
            next_frame();
        };
        document.addEventListener('visibilitychange', shown);
    });
});
// clang-format on

// The page's count of the console's passes, one a controller sample, played
// or recorded alike: what the page's benchmark reads (tools/web_bench.py).
// clang-format off
EM_JS(void, count_pass, (), { Module.passes = (Module.passes || 0) + 1; });
// clang-format on

uint64_t console_us(double ms) { return ms <= epoch_ms ? 0 : uint64_t((ms - epoch_ms) * 1000); }

// Moves the console's time forward, by less than a tick, so that this frame
// lies just after a tick.
void align_ticks_with(double frame_ms) {
    const double tick_ms = 1000.0 / ticks_per_second;
    double into_tick = frame_ms - epoch_ms;
    into_tick -= tick_ms * double(uint64_t(into_tick / tick_ms));
    double forward = frame_after_tick_ms - into_tick;
    if (forward < 0) forward += tick_ms;
    epoch_ms -= forward;
    aligned = true;
}

// The tick after last_tick, already due or not, unless it lies more than
// passes_a_frame ticks behind now: then the first of the last passes_a_frame
// ticks due.
uint64_t claim_tick_due(uint64_t now_us, uint64_t& last_tick) {
    const uint64_t last_due = first_tick_after(now_us) - 1;
    uint64_t tick = last_tick + 1;
    if (tick + passes_a_frame <= last_due) tick = last_due - passes_a_frame + 1;
    last_tick = tick;
    return tick;
}

double next_frame_ms() {
    passes_since_frame = 0;
    return next_animation_frame_ms();
}
}  // namespace

uint64_t console_now_us() { return console_us(emscripten_get_now()); }

void pace_to_next_tick(uint64_t& last_tick) {
    count_pass();
    if (!aligned) align_ticks_with(next_frame_ms());
    const uint64_t target = tick_time(claim_tick_due(console_now_us(), last_tick));
    uint64_t now = console_now_us();
    // A tick already due comes at once, while the frame has room for its pass.
    if (now < target || passes_since_frame >= passes_a_frame)
        do now = console_us(next_frame_ms());
        while (now < target);
    ++passes_since_frame;
}
