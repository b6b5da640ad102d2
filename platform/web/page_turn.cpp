#include "platform/web/page_turn.h"

#include <emscripten.h>

void give_the_page_a_turn() { emscripten_sleep(0); }
