// The player's own folders, after the XDG base directory rules.
#pragma once
#include <string>

// $HOME, or the account's home when it is unset; "" when neither is known.
std::string user_home();
// $XDG_DATA_HOME, or ~/.local/share; "" when neither is known.
std::string user_data_home();
// $XDG_CONFIG_HOME, or ~/.config; "" when neither is known.
std::string user_config_home();
