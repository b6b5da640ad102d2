#include "platform/seams/controller_script.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/host/controls.h"

namespace {

// Whole-token integer in [low, high], decimal or 0x hexadecimal, digits only.
// A leading 0 is no octal: "010" is ten.
bool to_number(const std::string& token, long long low, long long high, long long& value) {
    const bool hex = token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
    const char* digits = token.c_str() + (hex ? 2 : 0);
    if (!*digits) return false;
    for (const char* c = digits; *c; ++c)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(*c)) : std::isdigit(static_cast<unsigned char>(*c))))
            return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(digits, &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

bool to_buttons(const std::string& token, uint32_t& buttons, std::string& reason) {
    if (token == "-") {
        buttons = 0;
        return true;
    }
    long long number = 0;
    if (token[0] >= '0' && token[0] <= '9') {
        if (!to_number(token, 0, 0xFFFFFFFFLL, number)) {
            reason = "bad button number '" + token + "'";
            return false;
        }
        buttons = uint32_t(number);
        return true;
    }
    buttons = 0;
    std::istringstream names(token);
    std::string name;
    while (std::getline(names, name, '+')) {
        uint32_t button = button_named(name);
        buttons |= button;
        if (!button) {
            reason = "unknown button '" + name + "'";
            return false;
        }
    }
    if (token.back() == '+') {
        reason = "unknown button ''";
        return false;
    }
    return true;
}

std::string resolve(const std::string& path, const std::string& base_dir) {
    if (path.empty() || path[0] == '/' || base_dir.empty()) return path;
    return base_dir + "/" + path;
}

bool parse_line(const std::vector<std::string>& words, const std::string& base_dir, ScriptStep& step,
                std::string& reason) {
    const std::string& first = words[0];
    if (first == "snap") {
        if (words.size() != 2) {
            reason = "snap takes one file";
            return false;
        }
        step.kind = ScriptStep::snap;
        step.file = resolve(words[1], base_dir);
        return true;
    }
    if (first == "exit") {
        long long status = 0;
        if (words.size() != 2 || !to_number(words[1], 0, 255, status)) {
            reason = "exit takes one status from 0 to 255";
            return false;
        }
        step.kind = ScriptStep::exit_status;
        step.status = int(status);
        return true;
    }
    if (first == "time") {
        long long seconds = 0;
        // Up to the last second a signed 32-bit time_t holds.
        if (words.size() != 2 || !to_number(words[1], 0, 0x7FFFFFFFLL, seconds)) {
            reason = "time takes one count of seconds from 0 to 2147483647";
            return false;
        }
        step.kind = ScriptStep::fixed_time;
        step.seconds = seconds;
        return true;
    }
    long long count = 0;
    if (!to_number(first, 1, 100000000, count)) {
        reason = "expected a sample count, snap, exit or time, found '" + first + "'";
        return false;
    }
    if (words.size() != 2 && words.size() != 4) {
        reason = "expected COUNT BUTTONS [LX LY]";
        return false;
    }
    step.kind = ScriptStep::samples;
    step.count = long(count);
    if (!to_buttons(words[1], step.buttons, reason)) return false;
    if (words.size() == 4) {
        long long lx = 0, ly = 0;
        if (!to_number(words[2], 0, 255, lx) || !to_number(words[3], 0, 255, ly)) {
            reason = "stick values must be 0 to 255";
            return false;
        }
        step.lx = uint8_t(lx);
        step.ly = uint8_t(ly);
    }
    return true;
}

}  // namespace

bool parse_controller_script(const std::string& text, const std::string& base_dir, std::vector<ScriptStep>& steps,
                             ScriptError& error) {
    steps.clear();
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;) words.push_back(w);
        if (words.empty() || words[0][0] == '#') continue;
        ScriptStep step;
        if (!parse_line(words, base_dir, step, error.reason)) {
            error.line = number;
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

bool script_fixed_time(const std::vector<ScriptStep>& steps, long long& seconds) {
    bool fixed = false;
    for (const ScriptStep& step : steps)
        if (step.kind == ScriptStep::fixed_time) {
            seconds = step.seconds;
            fixed = true;
        }
    return fixed;
}

bool read_controller_script(std::FILE* in, std::string& text) {
    text.clear();
    char buffer[4096];
    size_t n;
    while (text.size() <= max_script_bytes && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        text.append(buffer, n);
    // A directory opens, then fails at its first read: that is no empty script.
    return !std::ferror(in) && text.size() <= max_script_bytes;
}

bool load_controller_script(const std::string& path, const std::string& base_dir, std::vector<ScriptStep>& steps,
                            std::string& message) {
    const std::string too_large =
        path + ": over " + std::to_string(max_script_bytes >> 20) + " MB, larger than any recording: not read";
    std::string text;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        message = path + ": can't be read";
        return false;
    }
    // A file that says its size is refused before a byte is read; a pipe or a
    // device, once it has given more.
    struct stat about;
    if (fstat(fileno(in), &about) == 0 && S_ISREG(about.st_mode) && uint64_t(about.st_size) > max_script_bytes) {
        std::fclose(in);
        message = too_large;
        return false;
    }
    bool read = read_controller_script(in, text);
    std::fclose(in);
    if (!read) {
        message = text.size() > max_script_bytes ? too_large : path + ": can't be read";
        return false;
    }
    ScriptError error;
    if (!parse_controller_script(text, base_dir, steps, error)) {
        message = path + ":" + std::to_string(error.line) + ": " + error.reason;
        return false;
    }
    return true;
}

ScriptNext script_next(ScriptPlayer& player, SceCtrlData& sample, const ScriptStep** action) {
    while (player.next < player.steps.size()) {
        const ScriptStep& step = player.steps[player.next];
        // Fixed for the whole run when the script is loaded.
        if (step.kind == ScriptStep::fixed_time) {
            ++player.next;
            continue;
        }
        if (step.kind != ScriptStep::samples) {
            ++player.next;
            *action = &step;
            return step.kind == ScriptStep::snap ? ScriptNext::snap : ScriptNext::exit_status;
        }
        if (player.used < step.count) {
            ++player.used;
            sample.Buttons = step.buttons;
            sample.Lx = step.lx;
            sample.Ly = step.ly;
            if (player.used == step.count) {
                ++player.next;
                player.used = 0;
            }
            return ScriptNext::sample;
        }
        ++player.next;
        player.used = 0;
    }
    return ScriptNext::end;
}
