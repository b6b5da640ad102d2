/*
 * Turns the arguments into either an exit status or settings for the run. take_command_line tries
 * the edition's own commands first, then parses the options, then loads the keys, which the help
 * text prints. The text builders above it work from the tables of options and controls, so a new
 * entry there reaches the help by itself. The file names given are kept here for the accessors at
 * the end, and are set only when the run goes on.
 */
#include "platform/host/command_line.h"

#include <cstdio>
#include <cstdlib>

#include "platform/console/argument_block.h"
#include "platform/host/edition.h"
#include "platform/host/fullscreen.h"
#include "platform/host/game_folder.h"
#include "platform/host/game_mode.h"
#include "platform/host/pad_mappings.h"
#include "platform/host/key_config.h"
#include "platform/host/keymap.h"
#include "platform/host/options.h"
#include "platform/host/window.h"

namespace {
// Empty until take_command_line gets past its early returns; the accessors hand out references to
// these.
std::string record_file, replay_file, verify_file;
constexpr const char* version_line = "Pellorix " PELLORIX_VERSION;

std::string keys_of(const KeyMap& map, int control) {
    std::string keys;
    for (SDLKey key : map.keys[control]) keys += (keys.empty() ? "" : " ") + key_name(key);
    return keys.empty() ? "(no key)" : keys;
}

// Counts bytes, not characters, and leaves a string already as wide as asked uncut.
std::string padded(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// "--scale N", "--help, -h".
std::string option_written(const Option& o) {
    std::string text = o.name;
    if (*o.alias) text += std::string(", ") + o.alias;
    if (o.takes != Takes::nothing) text += std::string(" ") + value_name(o.takes);
    return text;
}

// Each option, its use beside it, carried on below.
std::string options_text() {
    std::string text;
    for (int i = 0; i < option_count; ++i) {
        const Option& o = options_known[i];
        std::string use = o.use;
        // A line break in a use becomes itself and 16 spaces, under the column where uses start:
        // two of indent and 14 of option. The step of 17 passes all that was put in, so the search
        // doesn't find the same break again.
        for (size_t at = 0; (at = use.find('\n', at)) != std::string::npos; at += 17)
            use.replace(at, 1, "\n" + std::string(16, ' '));
        std::string written = option_written(o);
        // An option of 14 characters or more overruns its column and gets one space, which keeps
        // it apart from its use.
        text += "  " + (written.size() < 14 ? padded(written, 14) : written + " ") + use + "\n";
    }
    return text;
}

// What a gamepad plays: the stick, the d-pad and each button by its name.
std::string gamepad_text() {
    std::string dpad, buttons;
    for (const Control& c : controls) {
        // The stick's four ways share one fixed phrase below. Its position is -1, so it must not
        // reach the lookup in pad_button_names either.
        if (c.pad == pad_left_stick) continue;
        // Relies on the four d-pad positions being consecutive in PadPosition.
        if (c.pad >= pad_dpad_up && c.pad <= pad_dpad_right) {
            dpad += std::string(dpad.empty() ? "" : " ") + c.name;
            continue;
        }
        buttons += std::string(buttons.empty() ? "" : ", ") + pad_button_names[c.pad] + " " + c.name;
    }
    std::string text = "A gamepad plays too: the left stick flies; the d-pad is " + dpad + "; " + buttons + ".";
    // Lines of up to 78 characters, each indented by two.
    std::string wrapped, line;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        // 76 characters and the indent of two make 78. A line of 70 takes a word of 5 (70 + 1 + 5
        // = 76), while one of 6 starts the next line. A single word longer than that stays whole
        // on its own line.
        if (!line.empty() && line.size() + 1 + word.size() > 76) {
            wrapped += "  " + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    // The loop writes a line out only when the next word doesn't fit, so the last one is added
    // here.
    return wrapped + "  " + line + "\n";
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
    // Same scheme as in options_text, with ten spaces: one break and ten spaces make the step of
    // 11.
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

// The usage line, and the second one of the options that end at once.
std::string usage_text() {
    std::string line = "Usage: pellorix", ends;
    for (int i = 0; i < option_count; ++i) {
        const Option& o = options_known[i];
        std::string written = o.name;
        if (o.takes != Takes::nothing) written += std::string(" ") + value_name(o.takes);
        switch (o.usage) {
            case Usage::own: line += " [" + written + "]"; break;
            // Goes in before the closing bracket of the entry just written: "[--a]" becomes "[--a
            // | --b]". Such an option must therefore come after one with its own brackets in the
            // table, with only options that end at once between them.
            case Usage::or_the_last: line.insert(line.size() - 1, " | " + written); break;
            case Usage::ends: ends += (ends.empty() ? "" : " | ") + written; break;
        }
    }
    return line + "\n       pellorix " + ends + "\n";
}

// Prints the keymap as it stands at the call, so keys.conf has to be loaded first for the player's
// own keys to show.
std::string help_text(const std::string& program_path) {
    std::string text = std::string(version_line) +
                       ": a small arcade shooter. Fly your ship over the playfield, fire in\n"
                       "four directions and clear each world of its eight enemies.\n"
                       "\n" +
                       usage_text() +
                       "\n"
                       "Options:\n" +
                       options_text() + edition_commands_help() +
                       "\n"
                       "Controls (the keys in force):\n";
    const KeyMap& map = keymap_in_force();
    for (int c = 0; c < control_count; ++c)
        text += "  " + padded(controls[c].name, 12) + padded(keys_of(map, c), 18) + controls[c].use + "\n";
    text +=
        "  F11 or Alt+Enter switches between the window and fullscreen; closing the\n"
        "  window quits.\n" +
        gamepad_text() +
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
        "  PELLORIX_TIME=SECONDS     time() for the whole run, as a script's time line\n"
        "  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy  run with no window or sound\n";
    return text;
}

int take_command_line(int argc, char** argv, const std::string& program_path) {
    // A status of 0 or more means that an edition command ran; the options are then not parsed at
    // all.
    if (int status = run_edition_command(argc, argv, program_path); status >= 0) return status;
    ConsoleOptions options;
    std::string wrong = parse_options(argc, argv, options);
    if (!wrong.empty()) {
        std::fprintf(stderr, "pellorix: %s; 'pellorix --help' lists the options\n", wrong.c_str());
        return 2;
    }
    // With both options given, help wins; its text starts with the version line anyway.
    if (options.version && !options.help) {
        std::printf("%s\n", version_line);
        return 0;
    }
    // Comes after the version's answer, which needs no keys, and before the help, which lists
    // them.
    load_key_config();
    if (options.help) {
        std::fputs(help_text(program_path).c_str(), stdout);
        return 0;
    }
    record_file = options.record;
    replay_file = options.replay;
    verify_file = options.verify;
    // A window there is the whole screen, or a smaller picture in the middle of it.
    bool game_mode = in_game_mode(std::getenv("SteamDeck"), std::getenv("XDG_CURRENT_DESKTOP")) ||
                     on_bare_screen(std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    want_fullscreen(starts_fullscreen(options.fullscreen, options.window, game_mode));
    // A scale of 0 stands for none given and leaves the window's own setting alone.
    if (options.scale) set_window_scale(options.scale);
    use_pad_mappings_beside(program_path);
    return -1;
}

const std::string& record_option() { return record_file; }
const std::string& replay_option() { return replay_file; }
const std::string& verify_option() { return verify_file; }
