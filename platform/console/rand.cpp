#include "platform/console/rand.h"

#include <mutex>

#include "platform/wraps/wraps.h"

namespace {
constexpr int state_words = 31;
constexpr int separation = 3;
// glibc throws away ten rounds of the state after seeding.
constexpr int discarded = state_words * 10;

std::mutex lock;
Rand_state shared = rand_seeded(1);  // rand() before any srand() is srand(1)
}  // namespace

Rand_state rand_seeded(unsigned seed) {
    if (seed == 0) seed = 1;
    Rand_state state{};
    state.words[0] = int32_t(seed);
    // 16807 * word % (2^31 - 1) without overflow (Schrage), from the seed as
    // a signed word, in 64 bits as glibc's long is on the desktop whatever the
    // edition's long is.
    int64_t word = int32_t(seed);
    for (int i = 1; i < state_words; ++i) {
        int64_t hi = word / 127773;
        int64_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        state.words[i] = int32_t(word);
    }
    state.front = separation;
    state.rear = 0;
    for (int i = 0; i < discarded; ++i) rand_next(state);
    return state;
}

int32_t rand_next(Rand_state& state) {
    uint32_t sum = uint32_t(state.words[state.front]) + uint32_t(state.words[state.rear]);
    state.words[state.front] = int32_t(sum);
    state.front = (state.front + 1) % state_words;
    state.rear = (state.rear + 1) % state_words;
    // The lowest bit is the least random.
    return int32_t(sum >> 1);
}

Rand_state rand_state_now() {
    std::lock_guard<std::mutex> hold(lock);
    return shared;
}

extern "C" int __wrap_rand(void) {
    std::lock_guard<std::mutex> hold(lock);
    return rand_next(shared);
}

extern "C" void __wrap_srand(unsigned seed) {
    Rand_state seeded = rand_seeded(seed);
    std::lock_guard<std::mutex> hold(lock);
    shared = seeded;
}
