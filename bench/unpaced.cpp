// The console layer's waits for the next 60 Hz tick, replaced in the
// benchmark (set_tick_wait): every pass runs at once after the last.
#include <time.h>

#include <chrono>

#include "bench/bench.h"

uint64_t now_ns() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

uint64_t thread_cpu_ns() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return uint64_t(t.tv_sec) * 1000000000ull + uint64_t(t.tv_nsec);
}

std::vector<uint64_t>& wait_marks() {
    static std::vector<uint64_t> marks;
    return marks;
}

void unpaced_tick(uint64_t& last_tick) {
    ++last_tick;
    wait_marks().push_back(thread_cpu_ns());
}
