// Steam's Game Mode on the Steam Deck: gamescope shows one program at a time,
// full screen, and a window there is only a smaller picture in the middle.
#pragma once

// Whether the environment is Game Mode's: SteamDeck=1, or gamescope among the
// desktops named in XDG_CURRENT_DESKTOP. Either may be null (unset).
bool in_game_mode(const char* steam_deck, const char* current_desktop);

// Whether the game shows straight on the screen, through KMS/DRM, as on a
// handheld or a Raspberry Pi booted to the console: SDL_VIDEODRIVER asks for
// kmsdrm, or it asks for nothing and neither DISPLAY nor WAYLAND_DISPLAY names
// a desktop. Each may be null (unset).
bool on_bare_screen(const char* video_driver, const char* display, const char* wayland_display);

// Whether the game starts fullscreen: --fullscreen asks for it, and so does
// Game Mode unless --window keeps the window.
bool starts_fullscreen(bool fullscreen_option, bool window_option, bool game_mode);
