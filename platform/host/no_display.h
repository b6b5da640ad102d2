// A window no one can see. With no X server, no Wayland compositor and no
// KMS/DRM screen, SDL falls back to a driver that draws nowhere (offscreen),
// and the game would play on unseen, music and all.
#pragma once

// Whether the video driver SDL chose shows nothing while SDL_VIDEODRIVER (a
// comma-separated list, or null) did not ask for it. KMS/DRM and every other
// driver that shows something pass.
bool unseen_unasked(const char* chosen, const char* asked);

// Once SDL's video has started: if it shows nothing unasked, says there is no
// display and ends the program with status 1.
void refuse_no_display();

// When SDL's video can't start at all (SDL_VIDEODRIVER names a driver that
// isn't there): says why on standard error, still the terminal's, as
// refuse_no_display does; the start goes on to fail for want of a video mode.
void say_no_video_driver();
