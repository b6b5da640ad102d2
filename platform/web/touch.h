// The page's touch controls, which the page sets through pellorix_set_touch.
#pragma once
#include "platform/host/keymap.h"

// What the touch controls hold, as one more pad: the console buttons at the
// pad's places, the stick as the pad's axes (at rest when let go).
PadState touch_state();

// Each flip of the screens' (platform/web/presentation.cpp): what tells a
// running game from a pause when the page is shown again.
void touch_saw_flip();
