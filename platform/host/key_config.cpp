/*
 * Reads the player's key file, turns its lines into a key map and puts that map in force.
 * load_key_config checks and reads the file within a bound, hands the text to parse_key_config,
 * tells the refused lines and calls use_keymap last, so an earlier return leaves the map in force
 * as it was. Parsing goes in two passes: the lines are gathered first and laid over the defaults
 * afterwards, since a later line may claim a default key of any control.
 */
#include "platform/host/key_config.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/host/file_check.h"
#include "platform/host/user_dirs.h"

namespace {
// sdl12-compat names the semicolon ");".
struct NameFix {
    SDLKey key;
    const char* name;
};
constexpr NameFix name_fixes[] = {{SDLK_SEMICOLON, ";"}};

// Changes ASCII letters only, so the result does not hang on the locale.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Dropping '\r' lets a file with Windows line endings parse like any other; a string of blanks
// alone gives "".
std::string trimmed(const std::string& s) {
    size_t from = s.find_first_not_of(" \t\r");
    if (from == std::string::npos) return "";
    size_t to = s.find_last_not_of(" \t\r");
    return s.substr(from, to - from + 1);
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string button_list() {
    std::string list;
    for (const auto& c : controls) list += (list.empty() ? "" : " ") + std::string(c.name);
    return list;
}

bool has(const std::vector<SDLKey>& keys, SDLKey key) {
    for (SDLKey k : keys)
        if (k == key) return true;
    return false;
}
}  // namespace

std::string key_name(SDLKey key) {
    for (const auto& fix : name_fixes)
        if (fix.key == key) return fix.name;
    const char* name = SDL_GetKeyName(key);
    std::string out = name ? name : "";
    // SDL's answer for a code it has no name for. As "" it can't be matched by key_named, which
    // refuses an empty name.
    if (out == "unknown key") return "";
    // words() splits a line's keys at spaces, so "left shift" has to be one word, left_shift.
    for (char& c : out)
        if (c == ' ') c = '_';
    return out;
}

SDLKey key_named(const std::string& name) {
    std::string wanted = lower(name);
    if (wanted.empty()) return SDLK_UNKNOWN;
    // Searching through key_name itself keeps both directions in step, name fixes included. Should
    // two codes share a name, the lower one wins.
    for (int k = SDLK_UNKNOWN + 1; k < SDLK_LAST; ++k)
        if (key_name(SDLKey(k)) == wanted) return SDLKey(k);
    return SDLK_UNKNOWN;
}

KeyMap parse_key_config(const std::string& text, std::vector<KeyConfigProblem>& problems) {
    // Holds accepted lines only: after a refused line its control is still free, and a later good
    // line for it counts.
    std::vector<SDLKey> given[control_count];
    int given_on[control_count] = {};  // the line that set it, 0 when none did
    std::istringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Counted before blank lines and comments are skipped, so the number told is the one an
        // editor shows.
        ++number;
        std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        auto problem = [&](const std::string& reason) { problems.push_back({number, reason}); };
        // The first '=' divides the line, so a second one can name the key itself, as in "START =
        // =".
        size_t equals = line.find('=');
        if (equals == std::string::npos) {
            problem("expected BUTTON = KEY [KEY...], not '" + line + "'");
            continue;
        }
        std::string button = trimmed(line.substr(0, equals));
        int control = control_named(button);
        if (control < 0) {
            problem("no button named '" + button + "' (the buttons: " + button_list() + ")");
            continue;
        }
        const std::string keeps = ", " + std::string(controls[control].name) + " keeps its keys";
        if (given_on[control]) {
            problem(std::string(controls[control].name) + " was given its keys on line " +
                    std::to_string(given_on[control]) + " already");
            continue;
        }
        std::vector<std::string> names = words(line.substr(equals + 1));
        if (names.empty()) {
            problem("no key given" + keeps);
            continue;
        }
        // Gathered apart from given, so that one wrong name drops the whole line and not just that
        // key.
        std::vector<SDLKey> keys;
        std::string wrong;
        for (const auto& name : names) {
            SDLKey key = key_named(name);
            if (key == SDLK_UNKNOWN) {
                wrong = "no key named '" + name + "'";
            } else if (key == fullscreen_key) {
                wrong = key_name(key) + " switches fullscreen and can't be a button";
            } else {
                // Only earlier accepted lines are in given, so when two lines claim a key the
                // first keeps it.
                for (int other = 0; other < control_count && wrong.empty(); ++other)
                    if (other != control && has(given[other], key))
                        wrong = key_name(key) + " is " + controls[other].name + "'s already, on line " +
                                std::to_string(given_on[other]);
            }
            if (!wrong.empty()) break;
            // A key repeated on its own line is no error; it is kept once.
            if (!has(keys, key)) keys.push_back(key);
        }
        if (!wrong.empty()) {
            problem(wrong + keeps);
            continue;
        }
        given[control] = keys;
        given_on[control] = number;
    }

    // A key the file gives one control is taken from the defaults of the others.
    KeyMap map = default_keymap();
    for (int c = 0; c < control_count; ++c) {
        if (given_on[c]) {
            map.keys[c] = given[c];
            continue;
        }
        // A default key claimed elsewhere is dropped, or one key would press two buttons. If a
        // line gives Return to another button, SELECT keeps v; a control whose default keys are
        // all claimed is left with none.
        std::vector<SDLKey> kept;
        for (SDLKey key : map.keys[c]) {
            bool taken = false;
            for (int other = 0; other < control_count; ++other) taken = taken || has(given[other], key);
            if (!taken) kept.push_back(key);
        }
        map.keys[c] = kept;
    }
    return map;
}

std::string key_config_path() {
    std::string config = user_config_home();
    return config.empty() ? "" : config + "/pellorix/keys.conf";
}

void load_key_config() {
    std::string path = key_config_path();
    if (path.empty()) return;
    const std::string shown_path = printable(path);
    std::string reason;
    uint64_t size = 0;
    FILE* file = open_regular_file(path, reason, &size);
    if (!file) {
        // Having no keys.conf is the usual case and is passed over in silence. The test is on the
        // wording, so it must stay the same as the reason open_regular_file gives.
        if (reason != "no such file")
            std::fprintf(stderr, "pellorix: %s: can't be read (%s)\n", shown_path.c_str(), reason.c_str());
        return;
    }
    const std::string too_large = "pellorix: " + shown_path + ": over " + std::to_string(max_key_config_bytes >> 10) +
                                  " KB, larger than any keys.conf: not read, the keys are the defaults\n";
    if (size > max_key_config_bytes) {
        std::fclose(file);
        std::fputs(too_large.c_str(), stderr);
        return;
    }
    // The size said may grow as it is read: no more than the bound is.
    std::string text;
    char block[4096];
    // The bound is tested before each block, so text can pass it by one block at most: 65536 +
    // 4096 = 69632 bytes. Passing it is what shows below that the file grew.
    for (size_t n; text.size() <= max_key_config_bytes && (n = std::fread(block, 1, sizeof block, file)) > 0;)
        text.append(block, n);
    bool failed = std::ferror(file);
    // Saved at once, as fclose may change errno before the reason is told.
    int error = errno;
    std::fclose(file);
    if (failed) {
        std::fprintf(stderr, "pellorix: %s: can't be read (%s)\n", shown_path.c_str(), std::strerror(error));
        return;
    }
    if (text.size() > max_key_config_bytes) {
        std::fputs(too_large.c_str(), stderr);
        return;
    }
    std::vector<KeyConfigProblem> problems;
    KeyMap map = parse_key_config(text, problems);
    // With 25 bad lines, 20 are told one by one and the line after them says 5 more.
    for (size_t i = 0; i < problems.size() && i < max_key_problems_told; ++i)
        std::fprintf(stderr, "pellorix: %s:%d: %s\n", shown_path.c_str(), problems[i].line,
                     printable(problems[i].reason).c_str());
    if (problems.size() > max_key_problems_told) {
        const size_t rest = problems.size() - max_key_problems_told;
        std::fprintf(stderr, "pellorix: %s: %zu more line%s can't be read, left out as well\n", shown_path.c_str(),
                     rest, rest == 1 ? "" : "s");
    }
    // Reached even when some lines were refused: the good ones still take effect.
    use_keymap(map);
}
