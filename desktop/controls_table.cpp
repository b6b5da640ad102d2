// The table of controls as each document writes it, made from the one table
// (platform/host/controls.h) and the default keys (platform/host/keymap.h),
// so that no document copies a key by hand.
//
//   controls_table FORMAT                print the table: man, text, markdown or html,
//                                        or the names: names
//   controls_table man PAGE.in PAGE      copy PAGE.in into PAGE, the table in place
//                                        of the line that asks for it
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host/controls.h"
#include "platform/host/key_config.h"
#include "platform/host/keymap.h"

namespace {
// The line of the manual page the table takes the place of.
constexpr const char* man_marker = ".\\\" The controls, made by the build from platform/host/controls.h.";

// "return" -> "Return", "z" -> "Z": SDL's names, which keys.conf takes in any case.
std::string key_written(SDLKey key) {
    std::string name = key_name(key);
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = char(name[0] - 'a' + 'A');
    return name;
}

std::string keys_written(const KeyMap& map, int control) {
    std::string keys;
    for (SDLKey key : map.keys[control]) keys += (keys.empty() ? "" : ", ") + key_written(key);
    return keys.empty() ? "(none)" : keys;
}

std::string pad_written(const Control& c) { return c.pad == pad_left_stick ? "left stick" : pad_button_names[c.pad]; }

std::string padded(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

struct Row {
    std::string button, keys, pad, use;
};

// Every control, then the fullscreen switch, which no console button has.
std::string table(const std::string& format) {
    const KeyMap map = default_keymap();
    Row rows[control_count + 1];
    for (int c = 0; c < control_count; ++c)
        rows[c] = {controls[c].name, keys_written(map, c), pad_written(controls[c]), controls[c].use};
    rows[control_count] = {"(none)", key_written(fullscreen_key) + ", Alt+Enter", "(none)", "window or fullscreen"};
    std::string out;
    if (format == "man") {
        out = ".TS\nl l l l.\nButton\tKey\tGamepad\tWhat it does\n";
        for (const Row& r : rows) out += r.button + "\t" + r.keys + "\t" + r.pad + "\t" + r.use + "\n";
        return out + ".TE\n";
    }
    if (format == "text") {
        // Columns as wide as their widest cell; a use that would pass column 79
        // goes on under its column.
        size_t button_width = 0, keys_width = 0, pad_width = 0;
        for (const Row& r : rows) {
            button_width = std::max(button_width, r.button.size() + 1);
            keys_width = std::max(keys_width, r.keys.size() + 1);
            pad_width = std::max(pad_width, r.pad.size() + 1);
        }
        const size_t use_at = 2 + button_width + keys_width + pad_width;
        for (const Row& r : rows) {
            std::string line =
                "  " + padded(r.button, button_width) + padded(r.keys, keys_width) + padded(r.pad, pad_width);
            std::string use = r.use;
            while (use_at + use.size() > 79 && use.rfind(' ', 79 - use_at) != std::string::npos) {
                size_t cut = use.rfind(' ', 79 - use_at);
                out += line + use.substr(0, cut) + "\n";
                line = std::string(use_at, ' ');
                use = use.substr(cut + 1);
            }
            out += line + use + "\n";
        }
        return out;
    }
    if (format == "names") {
        // The names keys.conf and the controller script take, as the docs list them.
        std::string buttons, stick, unplayed;
        for (const Control& c : controls) (c.button ? buttons : stick) += std::string(" ") + c.name;
        for (const ConsoleButton& b : unplayed_buttons) unplayed += std::string(" ") + b.name;
        return "buttons:" + buttons + "\nstick:" + stick + "\nunplayed:" + unplayed + "\n";
    }
    if (format == "markdown") {
        out = "| console button | key | gamepad | what it does |\n|---|---|---|---|\n";
        for (const Row& r : rows) out += "| " + r.button + " | " + r.keys + " | " + r.pad + " | " + r.use + " |\n";
        return out;
    }
    if (format == "html") {
        out = "  <tr><th>Console</th><th>Keys</th><th>What it does</th></tr>\n";
        // The page has no fullscreen keys: the browser sizes it.
        for (int c = 0; c < control_count; ++c)
            out +=
                "  <tr><td>" + rows[c].button + "</td><td>" + rows[c].keys + "</td><td>" + rows[c].use + "</td></tr>\n";
        return out;
    }
    return "";
}
}  // namespace

int main(int argc, char** argv) {
    std::string format = argc > 1 ? argv[1] : "";
    std::string text = table(format);
    if (text.empty() || (argc != 2 && !(argc == 4 && format == "man"))) {
        std::fprintf(stderr,
                     "usage: controls_table man|text|markdown|html|names\n       controls_table man PAGE.in PAGE\n");
        return 2;
    }
    if (argc == 2) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    std::ifstream in(argv[2]);
    std::stringstream page;
    page << in.rdbuf();
    std::string whole = page.str();
    size_t at = whole.find(std::string(man_marker) + "\n");
    if (!in || at == std::string::npos) {
        std::fprintf(stderr, "controls_table: %s has no line '%s'\n", argv[2], man_marker);
        return 1;
    }
    whole.replace(at, std::string(man_marker).size() + 1, text);
    std::ofstream out(argv[3], std::ios::binary);
    out << whole;
    return out.good() ? 0 : 1;
}
