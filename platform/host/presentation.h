// Presenting frames in the window. The build links SDL_Flip and
// SDL_SetVideoMode here (--wrap): a flip of a frame equal to the one last
// presented shows nothing new, so it is not presented again, as console
// emulators skip duplicate frames. The video surface itself is left as drawn,
// so the frame-buffer query, snaps and screenshots see every frame.
#pragma once

// The frame being shown is presented again now, and the next flip presents
// even an unchanged frame: after the window was uncovered or resized.
void present_again();

// Brings the window to what is wanted (platform/host/fullscreen.h). Setting
// a video mode brings back the window, so this runs after every pump.
void apply_fullscreen();
