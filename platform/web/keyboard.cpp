#include "platform/host/keyboard.h"

#include <emscripten.h>

// Emscripten's SDL keeps SDL 2's key numbers: a key with no character is its
// scancode with bit 30 set, and its table holds it at the scancode plus 1024.
namespace {
constexpr int scancode_bit = 1 << 30;
constexpr int table_size = 0x10000;
}  // namespace

const Uint8* keyboard_state(int* count) {
    *count = table_size;
    // Once per controller sample: lets the page (and a test) hold a key for an
    // exact number of samples.
    // clang-format off
    EM_ASM({ if (Module.onKeyboardRead) Module.onKeyboardRead(); });
    // clang-format on
    return SDL_GetKeyboardState(nullptr);
}

int key_index(SDLKey key) {
    int k = int(key);
    return (k & scancode_bit) ? (k & ~scancode_bit) | 1024 : k;
}
