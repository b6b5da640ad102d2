// keys.conf: the player's own keys for the console's buttons, one
// "BUTTON = KEY [KEY...]" a line; what it leaves out keeps its default keys.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/host/keymap.h"

// SDL's name of the key as keys.conf writes it (spaces as '_'), and back in
// any case; SDLK_UNKNOWN for a name SDL does not know.
std::string key_name(SDLKey key);
SDLKey key_named(const std::string& name);

// F11 switches fullscreen: no button may have it.
constexpr SDLKey fullscreen_key = SDLK_F11;

struct KeyConfigProblem {
    int line = 0;
    std::string reason;
};

// The defaults with the file's lines over them. A line that can't be read is
// left out whole, with why in problems.
KeyMap parse_key_config(const std::string& text, std::vector<KeyConfigProblem>& problems);

// $XDG_CONFIG_HOME/pellorix/keys.conf, or ~/.config/pellorix/keys.conf.
std::string key_config_path();

// A keys.conf is a few lines: one larger is refused unread.
constexpr size_t max_key_config_bytes = size_t(64) << 10;
// A file of bad lines is told in a few: the rest are counted in one line.
constexpr size_t max_key_problems_told = 20;

// Puts keys.conf's map in force when there is one; the lines it can't read
// are told on standard error with the file and line, control bytes shown as
// \x00. A keys.conf that is no regular file, or is over the bound, is said
// and not read.
void load_key_config();
