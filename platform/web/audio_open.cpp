// The web's stand-in: the browser's mixer plays each sound as it comes, at the
// page's audio rate, with no buffer of SDL's; the trace names that rate and
// the chunk the game asked for.
#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>

#include <string>

#include "platform/seams/trace.h"
#include "platform/web/page_turn.h"
#include "platform/wraps/wraps.h"

extern "C" int __wrap_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    const int opened = __real_Mix_OpenAudio(frequency, format, channels, chunksize);
    // The title's pictures are decoded in the tasks that follow.
    give_the_page_a_turn();
    if (opened != 0 || !trace_on()) return opened;
    const int rate = EM_ASM_INT({ return SDL.audioContext ? SDL.audioContext.sampleRate : 0; });
    char driver[32] = "none";
    SDL_AudioDriverName(driver, sizeof driver);
    trace_text("audio", std::string(driver) + " " + std::to_string(rate) + " " + std::to_string(channels) + " " +
                            std::to_string(chunksize));
    return opened;
}
