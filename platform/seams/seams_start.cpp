/*
 * Turns what a run asks for into started seams, in a fixed order: trace, time, script, recording.
 * Each stage depends on those before it having succeeded, because a failure that can't be played
 * through ends the process in refuse(). The order matters most for time, which the recording reads
 * when it opens and then keeps.
 */
#include "platform/seams/seams_start.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/file_check.h"
#include "platform/seams/fixed_time.h"
#include "platform/seams/recording.h"
#include "platform/seams/trace.h"
#include "platform/seams/verification.h"

namespace {
// With base "/a", "b" becomes "/a/b" while "/c" stays as it is. path must not be null, so callers
// test the option first.
std::string resolve(const char* path, const std::string& base) {
    return path[0] == '/' || base.empty() ? path : base + "/" + path;
}

[[noreturn]] void refuse(const std::string& why) {
    std::fprintf(stderr, "pellorix: %s\n", printable(why).c_str());
    std::exit(2);
}
}  // namespace

bool read_fixed_time(const char* text, long long& seconds) {
    // Plain decimal digits: no space around them, no 0x.
    if (!*text) return false;
    // Digits alone also keep a newline out, so text can't add a second line to the script built
    // below.
    for (const char* c = text; *c; ++c)
        if (*c < '0' || *c > '9') return false;
    std::vector<ScriptStep> steps;
    ScriptError error;
    // Borrows the script parser, so PELLORIX_TIME and a script's time line accept the same range.
    return parse_controller_script(std::string("time ") + text + "\n", "", steps, error) && steps.size() == 1 &&
           script_fixed_time(steps, seconds);
}

void start_test_seams(const SeamsAsked& asked, const std::string& base, void (*play)(std::vector<ScriptStep>)) {
    if (asked.trace) {
        const std::string path = resolve(asked.trace, base);
        if (!trace_open(path.c_str())) refuse("can't write the trace " + path);
    }
    if (asked.time) {
        long long seconds = 0;
        if (!read_fixed_time(asked.time, seconds))
            refuse(std::string("PELLORIX_TIME takes a count of seconds from 0 to 2147483647, not '") + asked.time +
                   "'");
        fix_time(time_t(seconds));
    }
    if (asked.script) {
        std::vector<ScriptStep> steps;
        std::string message;
        int newer = 0;
        // A newer format's message is already a whole sentence, so it goes out without the prefix.
        if (!load_controller_script(resolve(asked.script, base), base, steps, message, &newer))
            refuse(newer ? message : "bad controller script: " + message);
        if (asked.recording) {
            const std::string command = recording_line_refusal(steps);
            // command begins with its line number, which makes this FILE:LINE: reason.
            if (!command.empty()) refuse("bad recording: " + resolve(asked.script, base) + ":" + command);
        }
        const char* name = asked.verify ? asked.verify : asked.script;
        const std::string note = version_note(name, steps, PELLORIX_VERSION);
        if (!note.empty()) std::fprintf(stderr, "pellorix: %s\n", note.c_str());
        // Must come before play(), which is handed steps by move.
        if (asked.verify && !verify_start(name, steps, message)) {
            if (asked.must_verify) refuse(std::string(name) + " " + message);
            std::fprintf(stderr, "pellorix: not verified: %s %s\n", name, message.c_str());
        }
        play(std::move(steps));
    }
    if (asked.record) {
        const std::string path = resolve(asked.record, base);
        if (!record_open(path)) refuse("can't write the recording " + path);
    }
}
