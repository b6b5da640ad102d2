/*
 * Turns the line-based text of a controller script or recording into a list of steps, then plays
 * that list back one controller sample at a time. Loading opens a regular file, reads it up to a
 * size limit and parses it line by line; the first bad line stops the parse with its number and a
 * reason. Checks over the finished list give a refusal text, empty when there is nothing to
 * refuse. Playback keeps its place in the player it is given, as the next step and the samples
 * already used of it, so each call resumes where the last one stopped.
 */
#include "platform/seams/controller_script.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/host/controls.h"
#include "platform/host/file_check.h"

namespace {

// Whole-token integer in [low, high], decimal or 0x hexadecimal, digits only.
// A leading 0 is no octal: "010" is ten.
bool to_number(const std::string& token, long long low, long long high, long long& value) {
    // A bare "0x" is too short to count as hexadecimal, so it is read as decimal and fails on its
    // x. "0x1F" skips two characters and gives 31.
    const bool hex = token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
    const char* digits = token.c_str() + (hex ? 2 : 0);
    if (!*digits) return false;
    // strtoll would also take leading spaces and a sign; testing each character first keeps them
    // out.
    for (const char* c = digits; *c; ++c)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(*c)) : std::isdigit(static_cast<unsigned char>(*c))))
            return false;
    // strtoll sets errno on overflow but doesn't clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(digits, &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

// Takes "-" for no buttons, a number for the whole mask, or names joined by +. The token must not
// be empty, which splitting on whitespace ensures. After a failure the mask may hold the names
// read before the bad one.
bool to_buttons(const std::string& token, uint32_t& buttons, std::string& reason) {
    if (token == "-") {
        buttons = 0;
        return true;
    }
    long long number = 0;
    // A first digit settles it: "12+x" is refused as a bad number, not tried as names.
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
        // Names are or-ed together, so one given twice changes nothing. A zero mask is the sign of
        // an unknown name.
        buttons |= button;
        if (!button) {
            reason = "unknown button '" + name + "'";
            return false;
        }
    }
    // getline gives no empty last piece: "a+" yields just "a", so a trailing + has to be caught
    // here.
    if (token.back() == '+') {
        reason = "unknown button ''";
        return false;
    }
    return true;
}

// Relative paths are joined to the base folder: "out/a" under "/tmp/run" becomes "/tmp/run/out/a".
// Absolute paths, and any path when there is no base, stay as they are.
std::string resolve(const std::string& path, const std::string& base_dir) {
    if (path.empty() || path[0] == '/' || base_dir.empty()) return path;
    return base_dir + "/" + path;
}

// Exactly 16 hexadecimal digits.
bool to_digest(const std::string& token, uint64_t& value) {
    // Sixteen hexadecimal digits are exactly 64 bits, so with the length fixed strtoull below
    // can't overflow.
    if (token.size() != 16) return false;
    for (char c : token)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    value = std::strtoull(token.c_str(), nullptr, 16);
    return true;
}

// check N frame HEX|- rand HEX, then shown HEX from format 3 on, and the
// same with end.
bool parse_check(const std::vector<std::string>& words, int format, ScriptStep& step, std::string& reason) {
    long long samples = 0;
    const bool shown = format >= shown_frames_format;
    const size_t size = shown ? 8 : 6;
    const bool no_frame = words.size() == size && words[3] == "-";
    // The word count is tested first, as the tests after it index up to the last word. A failure
    // may leave the step half filled; the parser then returns without adding it to the list.
    if (words.size() != size || !to_number(words[1], 0, 0x7FFFFFFFFFFFLL, samples) || words[2] != "frame" ||
        (!no_frame && !to_digest(words[3], step.state.frame)) || words[4] != "rand" ||
        !to_digest(words[5], step.state.rand) ||
        (shown && (words[6] != "shown" || !to_digest(words[7], step.state.shown)))) {
        reason = words[0] + " takes SAMPLES frame DIGEST rand DIGEST" + (shown ? " shown DIGEST" : "") +
                 ", each digest 16 hexadecimal digits";
        return false;
    }
    step.state.has_shown = shown;
    step.kind = words[0] == "end" ? ScriptStep::end : ScriptStep::check;
    // For a check or an end the count is the total of samples played up to that line, not a number
    // of samples to play. verify_refusal compares it with its own running total.
    step.count = long(samples);
    step.state.has_frame = !no_frame;
    if (no_frame) step.state.frame = 0;
    return true;
}

// Keywords are tried first, and any other first word must be a sample count. The caller skips
// blank lines, so words[0] exists.
bool parse_line(const std::vector<std::string>& words, const std::string& base_dir, int format, ScriptStep& step,
                std::string& reason) {
    const std::string& first = words[0];
    if (first == "check" || first == "end") return parse_check(words, format, step, reason);
    if (first == "version") {
        if (words.size() != 2) {
            reason = "version takes one word, the version of Pellorix that made the recording";
            return false;
        }
        step.kind = ScriptStep::version;
        // The version text travels in the step's file field, where script_version finds it again.
        step.file = words[1];
        return true;
    }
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
    // The lower bound of 1 means that a parsed samples step yields at least one sample in
    // script_next.
    if (!to_number(first, 1, 100000000, count)) {
        reason = "expected a sample count, snap, exit, time, check or end, found '" + first + "'";
        return false;
    }
    // The stick takes both values or neither. With two words, the step keeps the stick position a
    // new ScriptStep starts with.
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

// Replaces whatever the list held. On failure it keeps the steps read before the bad line, so a
// caller must go by the return value and not by the list.
bool parse_controller_script(const std::string& text, const std::string& base_dir, std::vector<ScriptStep>& steps,
                             ScriptError& error) {
    steps.clear();
    error = ScriptError{};
    std::istringstream in(text);
    std::string line;
    // Blank lines and comments are counted too, so the number matches the line in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;) words.push_back(w);
        // A # starts a comment only as the line's first character after spaces. "10 - # pause" has
        // four words and fails on its stick values.
        if (words.empty() || words[0][0] == '#') continue;
        ScriptStep step;
        step.line = number;
        // The format line comes first: a later format may hold lines this
        // version can't read, so it is refused before any of them.
        if (words[0] == "format") {
            long long format = 0;
            if (words.size() != 2 || !to_number(words[1], 1, 999999, format)) {
                error.reason = "format takes one number, the recording's format";
            } else if (!steps.empty()) {
                // This also refuses a second format line, since the first is already in the list.
                error.reason = "format comes first, before every other line but comments";
            } else if (format > recording_format) {
                // Set for this error alone, so that load_controller_script can tell a recording
                // that is too new from a malformed one.
                error.newer_format = int(format);
                error.reason = "recording format " + std::to_string(format) + " is newer than this Pellorix plays (" +
                               std::to_string(recording_format) + ")";
            } else {
                step.kind = ScriptStep::format;
                step.status = int(format);
                steps.push_back(step);
                continue;
            }
            error.line = number;
            return false;
        }
        // The format comes from the steps read so far, which is enough because its line can only
        // be the first step. It decides whether a check must carry a shown digest.
        if (!parse_line(words, base_dir, script_format(steps), step, error.reason)) {
            error.line = number;
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

int script_format(const std::vector<ScriptStep>& steps) {
    // A list without a format line counts as format 1.
    return !steps.empty() && steps[0].kind == ScriptStep::format ? steps[0].status : 1;
}

std::string script_version(const std::vector<ScriptStep>& steps) {
    std::string version;
    // With several version lines, the last one wins.
    for (const ScriptStep& step : steps)
        if (step.kind == ScriptStep::version) version = step.file;
    return version;
}

std::string version_note(const std::string& name, const std::vector<ScriptStep>& steps,
                         const std::string& this_version) {
    const std::string made_by = script_version(steps);
    if (made_by.empty() || made_by == this_version) return "";
    return name + " was recorded by Pellorix " + made_by + "; this is Pellorix " + this_version;
}

namespace {
// The recorder writes a check before the sample after every check_interval
// samples, so every multiple of it below the end's count has one, and no
// other count does: a check taken out is missed as one moved is.
std::string missing_check(const std::vector<ScriptStep>& steps, const ScriptStep& end) {
    // Were the interval 100 and the end at 250, checks would be due at 100 and 200. With the end
    // at 200, the one at 100 is enough, since the end line itself holds the state at 200.
    long due = check_interval;
    for (const ScriptStep& step : steps) {
        if (step.kind != ScriptStep::check) continue;
        if (step.count != due)
            return "line " + std::to_string(step.line) + " checks sample " + std::to_string(step.count) +
                   ", where the check of sample " + std::to_string(due) + " is due: the recording was changed";
        due += check_interval;
    }
    if (due < end.count)
        return "misses the check of sample " + std::to_string(due) + ", before its end line (line " +
               std::to_string(end.line) + "): the recording was changed";
    return "";
}
}  // namespace

std::string recording_line_refusal(const std::vector<ScriptStep>& steps) {
    for (const ScriptStep& step : steps) {
        const char* word = step.kind == ScriptStep::snap          ? "snap"
                           : step.kind == ScriptStep::exit_status ? "exit"
                                                                  : nullptr;
        if (word)
            return std::to_string(step.line) + ": " + word +
                   " is a controller script's line, never a recording's: a recording is not run as commands";
    }
    return "";
}

// Walks the steps with a running total of samples and returns the first contradiction found. "100
// -", "check 100", "50 -", "end 150" agree: the totals are 100 at the check and 150 at the end.
std::string verify_refusal(const std::vector<ScriptStep>& steps) {
    long samples = 0;
    const ScriptStep* end = nullptr;
    bool checks = false;
    for (const ScriptStep& step : steps) {
        if (end && (step.kind == ScriptStep::samples || step.kind == ScriptStep::check || step.kind == ScriptStep::end))
            return "line " + std::to_string(step.line) + " comes after the end line (line " +
                   std::to_string(end->line) + "): the recording was changed";
        if (step.kind == ScriptStep::samples) samples += step.count;
        if (step.kind != ScriptStep::check && step.kind != ScriptStep::end) continue;
        if (step.count != samples)
            return "line " + std::to_string(step.line) + " checks sample " + std::to_string(step.count) +
                   ", but it stands after sample " + std::to_string(samples) + ": the recording was changed";
        checks = true;
        if (step.kind == ScriptStep::end) end = &step;
    }
    // An empty list also has no checks and no end, so this test must come before those two to give
    // the right reason.
    if (steps.empty()) return "is empty: no recording";
    if (!checks)
        return script_format(steps) < 2 ? "holds no checks to verify: it is a script or a recording of format 1, "
                                          "made before recordings held checks"
                                        : "holds no checks to verify";
    if (!end) return "is cut short: it has no end line (the run that made it crashed or was killed, or the file was cut)";
    // The spacing of checks is demanded from format 2 on; an older list that holds checks needs
    // only matching counts and an end line.
    if (script_format(steps) >= 2) return missing_check(steps, *end);
    return "";
}

// Writes the line parse_check reads back. The digests are padded with zeros to 16 digits because
// to_digest refuses any other length: 0x2a becomes 000000000000002a.
std::string check_text(const char* word, long samples, const StateCheck& state) {
    char text[128];
    if (state.has_frame)
        std::snprintf(text, sizeof text, "%s %ld frame %016llx rand %016llx", word, samples,
                      static_cast<unsigned long long>(state.frame), static_cast<unsigned long long>(state.rand));
    else
        std::snprintf(text, sizeof text, "%s %ld frame - rand %016llx", word, samples,
                      static_cast<unsigned long long>(state.rand));
    std::string line = text;
    if (state.has_shown) {
        std::snprintf(text, sizeof text, " shown %016llx", static_cast<unsigned long long>(state.shown));
        line += text;
    }
    return line;
}

// The last time line wins; without one, seconds is left untouched.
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
    // Reading stops once the text passes the limit, by one buffer at most. That surplus tells the
    // caller the input was too large rather than unreadable.
    while (text.size() <= max_script_bytes && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        text.append(buffer, n);
    // A directory opens, then fails at its first read: that is no empty script.
    return !std::ferror(in) && text.size() <= max_script_bytes;
}

bool load_controller_script(const std::string& path, const std::string& base_dir, std::vector<ScriptStep>& steps,
                            std::string& message, int* newer_format) {
    if (newer_format) *newer_format = 0;
    const std::string too_large =
        path + ": over " + std::to_string(max_script_bytes >> 20) + " MB, larger than any recording: not read";
    std::string text;
    // A FIFO, a device or a socket is no recording: none is opened to wait on.
    std::string reason;
    uint64_t size = 0;
    std::FILE* in = open_regular_file(path, reason, &size);
    if (!in) {
        message = path + ": can't be read" + (reason == "no such file" ? "" : " (" + reason + ")");
        return false;
    }
    // A file that says its size is refused before a byte is read.
    if (size > max_script_bytes) {
        std::fclose(in);
        message = too_large;
        return false;
    }
    // The limit is applied again while reading, as a file may yield more bytes than the size it
    // gave.
    bool read = read_controller_script(in, text);
    std::fclose(in);
    if (!read) {
        message = text.size() > max_script_bytes ? too_large : path + ": can't be read";
        return false;
    }
    ScriptError error;
    if (!parse_controller_script(text, base_dir, steps, error)) {
        if (error.newer_format) {
            if (newer_format) *newer_format = error.newer_format;
            message = path + " is a recording of format " + std::to_string(error.newer_format) +
                      ", newer than this Pellorix plays (format " + std::to_string(recording_format) +
                      "): play it with a later version";
        } else {
            message = path + ":" + std::to_string(error.line) + ": " + error.reason;
        }
        return false;
    }
    return true;
}

// Gives one event per call. The sample is filled in only for ScriptNext::sample and the action
// only for snap, check and exit_status; the action points into the player's steps, so that list
// must not change while it is in use.
ScriptNext script_next(ScriptPlayer& player, SceCtrlData& sample, const ScriptStep** action) {
    while (player.next < player.steps.size()) {
        const ScriptStep& step = player.steps[player.next];
        // Fixed for the whole run when the script is loaded, or read then.
        if (step.kind == ScriptStep::fixed_time || step.kind == ScriptStep::format ||
            step.kind == ScriptStep::version || step.kind == ScriptStep::end) {
            ++player.next;
            continue;
        }
        if (step.kind != ScriptStep::samples) {
            // Moved on before returning, so the next call doesn't hand out the same action again.
            ++player.next;
            *action = &step;
            return step.kind == ScriptStep::snap        ? ScriptNext::snap
                   : step.kind == ScriptStep::check     ? ScriptNext::check
                                                        : ScriptNext::exit_status;
        }
        if (player.used < step.count) {
            ++player.used;
            sample.Buttons = step.buttons;
            sample.Lx = step.lx;
            sample.Ly = step.ly;
            // The last sample of a step moves the player on at once. With a count of 3, used goes
            // 1, 2, then back to 0, and the next call starts on the following step.
            if (player.used == step.count) {
                ++player.next;
                player.used = 0;
            }
            return ScriptNext::sample;
        }
        ++player.next;
        player.used = 0;
    }
    // The position stays past the last step, so further calls give end again.
    return ScriptNext::end;
}
