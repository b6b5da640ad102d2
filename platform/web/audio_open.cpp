// The web's stand-in: the browser's mixer plays each sound as it comes, at the
// page's audio rate, with no buffer of SDL's. The page has no trace to name
// the device in; what is left is the page's turn after the opening.
#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/web/page_turn.h"
#include "platform/wraps/wraps.h"

extern "C" int __wrap_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    const int opened = __real_Mix_OpenAudio(frequency, format, channels, chunksize);
    // The title's pictures are decoded in the tasks that follow.
    give_the_page_a_turn();
    return opened;
}
