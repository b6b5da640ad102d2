#include "platform/host/command_line.h"

#include <cstdio>
#include <cstdlib>

#include "platform/console/argument_block.h"
#include "platform/host/fullscreen.h"
#include "platform/host/game_folder.h"
#include "platform/host/game_mode.h"
#include "platform/host/key_config.h"
#include "platform/host/keymap.h"
#include "platform/host/options.h"
#include "platform/host/window.h"

namespace {
std::string record_file, replay_file;
constexpr const char* version_line = "Pellorix " PELLORIX_VERSION;

// What each control does, in the order of the controls table.
constexpr const char* control_uses[control_count] = {
    "title menu: Play; in a game: screenshot",
    "title menu: Exit",
    "world selection: move left",
    "world selection: move right",
    "confirm; in a game: fire down",
    "in a game: fire right",
    "in a game: fire left",
    "in a game: fire up",
    "(unused)",
    "(unused)",
    "in a game: pause and resume",
    "quit (not in the pause)",
    "fly left",
    "fly right",
    "fly up",
    "fly down",
};

std::string keys_of(const KeyMap& map, int control) {
    std::string keys;
    for (SDLKey key : map.keys[control]) keys += (keys.empty() ? "" : " ") + key_name(key);
    return keys.empty() ? "(no key)" : keys;
}

std::string padded(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string files_text(const std::string& program_path) {
    std::string dir = program_directory(program_path.c_str());
    std::string reads = "  reads   " + dir + "data/ (the pictures and sounds)\n";
    if (!uses_game_folder(dir))
        return reads +
               "  writes  stdout.txt, stderr.txt and screenshot.N.png beside the program, in\n"
               "          " +
               dir + "\n";
    std::string folder = game_folder();
    if (folder.empty()) folder = "(unknown: neither HOME nor XDG_DATA_HOME is set)";
    std::string rule = game_folder_rule();
    for (size_t at = 0; (at = rule.find('\n', at)) != std::string::npos; at += 11) rule.replace(at, 1, "\n          ");
    return reads +
           "  writes  stdout.txt, stderr.txt and screenshot.N.png in its game folder,\n"
           "          " +
           folder +
           "\n"
           "          (" +
           rule + ")\n";
}
}  // namespace

std::string help_text(const std::string& program_path) {
    std::string text = std::string(version_line) +
                       ": a small arcade shooter. Fly your ship over the playfield, fire in\n"
                       "four directions and clear each world of its eight enemies.\n"
                       "\n"
                       "Usage: pellorix [--fullscreen | --window] [--scale N] [--record FILE] [--replay FILE]\n"
                       "\n"
                       "Options:\n"
                       "  --fullscreen  start fullscreen\n"
                       "  --window      start in a window, also in Steam's Game Mode, which starts\n"
                       "                fullscreen (SteamDeck=1 or XDG_CURRENT_DESKTOP=gamescope)\n"
                       "  --scale N     a window N times the console's 480 x 272, N from 1 to 6\n"
                       "                (default 2; SDL12COMPAT_WINDOW_SCALING, when set, wins)\n"
                       "  --record FILE write every sample played into FILE, as it goes\n"
                       "  --replay FILE watch a recording play; any key or the close button ends it\n"
                       "                (with --record, recorded again as it plays)\n"
                       "  --help, -h    show this and end\n"
                       "  --version     show the version and end\n"
                       "\n"
                       "Controls (the keys in force):\n";
    const KeyMap& map = keymap_in_force();
    for (int c = 0; c < control_count; ++c)
        text += "  " + padded(controls[c].name, 12) + padded(keys_of(map, c), 18) + control_uses[c] + "\n";
    text +=
        "  F11 or Alt+Enter switches between the window and fullscreen; closing the\n"
        "  window quits. A gamepad plays too: left stick, d-pad, A B X Y for CROSS\n"
        "  CIRCLE SQUARE TRIANGLE, Back for SELECT, Start for START.\n"
        "\n"
        "Keys of your own: " +
        key_config_path() +
        "\n"
        "  one line a button, BUTTON = KEY [KEY...], keys by SDL's names as above\n"
        "  (a space in a name written _); buttons it leaves out keep their keys.\n"
        "\n"
        "Files:\n" +
        files_text(program_path) +
        "\n"
        "For tests and bug reports (environment; paths from the start folder):\n"
        "  PELLORIX_CONTROLLER=FILE  play a controller script instead of the keys\n"
        "  PELLORIX_RECORD=FILE      write every sample played into FILE, as --record\n"
        "  PELLORIX_TRACE=FILE       append a line for each console call made\n"
        "  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy  run with no window or sound\n";
    return text;
}

int take_command_line(int argc, char** argv, const std::string& program_path) {
    ConsoleOptions options;
    std::string wrong = parse_options(argc, argv, options);
    if (!wrong.empty()) {
        std::fprintf(stderr, "pellorix: %s; 'pellorix --help' lists the options\n", wrong.c_str());
        return 2;
    }
    if (options.version && !options.help) {
        std::printf("%s\n", version_line);
        return 0;
    }
    load_key_config();
    if (options.help) {
        std::fputs(help_text(program_path).c_str(), stdout);
        return 0;
    }
    record_file = options.record;
    replay_file = options.replay;
    bool game_mode = in_game_mode(std::getenv("SteamDeck"), std::getenv("XDG_CURRENT_DESKTOP"));
    want_fullscreen(starts_fullscreen(options.fullscreen, options.window, game_mode));
    if (options.scale) set_window_scale(options.scale);
    return -1;
}

const std::string& record_option() { return record_file; }
const std::string& replay_option() { return replay_file; }
