// The trace tells what sound device the game was given: the driver, the rate,
// the channels and the buffer, as opened, not as asked for. SDL_mixer 1.2 keeps
// the buffer to itself, so it is read off the first mix: one buffer long. When
// no device opens, the player is told, once, that the game plays without sound.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <string>

#include "platform/seams/trace.h"
#include "platform/wraps/wraps.h"

namespace {
struct FirstMix {
    SDL_sem* done;
    int bytes;
};

void note_first_mix(void* data, Uint8*, int len) {
    auto* first = static_cast<FirstMix*>(data);
    if (first->bytes) return;
    first->bytes = len;
    SDL_SemPost(first->done);
}

// A driver that never mixes (or a buffer longer than this) leaves the size at 0.
constexpr Uint32 first_mix_wait_ms = 2000;
}  // namespace

extern "C" int __wrap_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    const int opened = __real_Mix_OpenAudio(frequency, format, channels, chunksize);
    if (opened != 0) {
        std::string reason = SDL_GetError();
        while (!reason.empty() && reason.back() == '.') reason.pop_back();
        std::fprintf(stderr, "pellorix: no sound device (%s): the game plays without sound\n", reason.c_str());
    }
    if (opened != 0 || !trace_on()) return opened;
    int rate = 0, got_channels = 0;
    Uint16 got_format = 0;
    Mix_QuerySpec(&rate, &got_format, &got_channels);
    FirstMix first{SDL_CreateSemaphore(0), 0};
    if (first.done) {
        Mix_SetPostMix(note_first_mix, &first);
        SDL_SemWaitTimeout(first.done, first_mix_wait_ms);
        Mix_SetPostMix(nullptr, nullptr);
        SDL_DestroySemaphore(first.done);
    }
    const int frame_bytes = got_channels * ((got_format & 0xFF) / 8);
    char driver[32] = "none";
    SDL_AudioDriverName(driver, sizeof driver);
    trace_text("audio", std::string(driver) + " " + std::to_string(rate) + " " + std::to_string(got_channels) + " " +
                            std::to_string(frame_bytes ? first.bytes / frame_bytes : 0));
    return opened;
}
