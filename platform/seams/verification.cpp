#include "platform/seams/verification.h"

#include <unistd.h>

#include <cstdio>

#include "platform/host/shown_frames.h"

namespace {
bool active = false;
std::string recording_name;
// The terminal's standard output, kept before the game sends its own to
// stdout.txt.
int result_fd = -1;
ScriptStep end_step;
long checks_in_all = 0;  // the checks the recording holds, its end line among them
long checks_met = 0, checks_differing = 0;
std::string first_difference;

std::string digest_text(uint64_t digest) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

// What differs between a check and what was shown, in a few words; "" when nothing does.
std::string what_differs(const StateCheck& recorded, const StateCheck& now) {
    std::string frame;
    if (recorded.has_frame != now.has_frame)
        frame = now.has_frame ? "a frame is shown where the recording showed none"
                              : "no frame is shown where the recording showed one";
    else if (recorded.frame != now.frame)
        frame = "the frame differs (" + digest_text(now.frame) + ", recorded " + digest_text(recorded.frame) + ")";
    std::string rand;
    if (recorded.rand != now.rand)
        rand = "the random numbers drawn differ (" + digest_text(now.rand) + ", recorded " +
               digest_text(recorded.rand) + ")";
    // A frame shown between the checks that differs, when the one at the check does not.
    if (frame.empty() && recorded.has_shown && recorded.shown != now.shown)
        frame = "a frame shown since the check before differs (" + digest_text(now.shown) + ", recorded " +
                digest_text(recorded.shown) + ")";
    return frame.empty() ? rand : rand.empty() ? frame : frame + " and " + rand;
}

void compare(const std::string& where, const StateCheck& recorded, const StateCheck& now) {
    ++checks_met;
    const std::string differs = what_differs(recorded, now);
    if (differs.empty()) return;
    if (checks_differing++ == 0) first_difference = where + ": " + differs;
}

void tell(const std::string& line) {
    const std::string text = line + "\n";
    if (result_fd < 0 || write(result_fd, text.data(), text.size()) != ssize_t(text.size()))
        std::fputs(text.c_str(), stdout);
}
}  // namespace

bool verify_start(const std::string& name, const std::vector<ScriptStep>& steps, std::string& why) {
    why = verify_refusal(steps);
    if (!why.empty()) return false;
    recording_name = name;
    checks_in_all = 0;
    for (const ScriptStep& step : steps) {
        if (step.kind == ScriptStep::check) ++checks_in_all;
        if (step.kind == ScriptStep::end) {
            ++checks_in_all;
            end_step = step;
        }
    }
    std::fflush(stdout);
    result_fd = dup(STDOUT_FILENO);
    active = true;
    // An earlier format's checks hold no frames shown.
    if (script_format(steps) >= shown_frames_format) digest_shown_frames();
    return true;
}

bool verifying() { return active; }

void verify_check(const ScriptStep& check, const StateCheck& now) {
    if (!active) return;
    compare("diverged at sample " + std::to_string(check.count) + " (check " + std::to_string(checks_met + 1) +
                " of " + std::to_string(checks_in_all) + ")",
            check.state, now);
}

int verify_end(long played, const StateCheck& now) {
    if (!active) return 0;
    active = false;
    const long recorded = end_step.count;
    if (played != recorded) {
        ++checks_met;
        if (checks_differing++ == 0)
            first_difference = "diverged at the end: the game " +
                               std::string(played < recorded ? "ended" : "went on") + " at sample " +
                               std::to_string(played) + ", the recording at sample " + std::to_string(recorded);
    } else {
        compare("diverged at the end, sample " + std::to_string(recorded), end_step.state, now);
    }
    const std::string samples = std::to_string(recorded) + " samples";
    if (checks_differing == 0) {
        tell(recording_name + ": verified: " +
             (checks_in_all == 1 ? std::string("its 1 check matched")
                                 : "all " + std::to_string(checks_in_all) + " checks matched") +
             ", over " + samples);
    } else {
        std::string line = recording_name + ": " + first_difference;
        if (checks_differing > 1)
            line += "; " + std::to_string(checks_differing) + " of its " + std::to_string(checks_in_all) +
                    " checks differed";
        tell(line);
    }
    if (result_fd >= 0) close(result_fd);
    result_fd = -1;
    return checks_differing == 0 ? 0 : 1;
}
