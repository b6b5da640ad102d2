// libFuzzer target: any text as a controller script. The parser must refuse it
// with a line of the text or give steps the player can play through.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/seams/controller_script.h"

namespace {
[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "controller script fuzzer: %s\n", what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptStep> steps;
    ScriptError error;
    if (!parse_controller_script(text, "/base", steps, error)) {
        long lines = 1;
        for (char c : text) lines += c == '\n';
        if (error.line < 1 || error.line > lines) broken("the bad line is not a line of the text");
        if (error.reason.empty()) broken("a refusal without a reason");
        return 0;
    }
    // What --verify would say of it: a reason, or nothing when it can be verified.
    const std::string refusal = verify_refusal(steps);
    if (refusal.empty() && (steps.empty() || steps.back().kind == ScriptStep::samples))
        broken("verifiable, yet it ends with no end line");
    if (script_format(steps) < 1 || script_format(steps) > recording_format) broken("a format out of range");
    // As a recording: data only, and every check due in its place.
    bool commands = false;
    long checks = 0;
    for (const ScriptStep& step : steps) {
        commands = commands || step.kind == ScriptStep::snap || step.kind == ScriptStep::exit_status;
        checks += step.kind == ScriptStep::check;
    }
    if (commands == recording_line_refusal(steps).empty()) broken("a snap or exit let into a recording, or none refused");
    if (refusal.empty() && script_format(steps) >= 2) {
        const long end = steps.back().count;
        if (checks != (end > 0 ? (end - 1) / check_interval : 0)) broken("verifiable with a check missing or more");
    }
    long long seconds = 0;
    if (script_fixed_time(steps, seconds) && (seconds < 0 || seconds > 0x7FFFFFFFLL)) broken("time out of range");
    long long samples = 0;
    for (const ScriptStep& step : steps) {
        if (step.kind == ScriptStep::samples) {
            if (step.count < 1) broken("a sample line with no samples");
            samples += step.count;
        }
        if (step.kind == ScriptStep::snap && (step.file.empty() || step.file[0] != '/'))
            broken("a snap file not resolved against the base");
    }
    // Play it through when that is quick, and check that every sample is one
    // of a line, in order.
    if (samples > 20000) return 0;
    ScriptPlayer player{steps, 0, 0};
    long long played = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        SceCtrlData sample{};
        const ScriptStep* action = nullptr;
        ScriptNext next = script_next(player, sample, &action);
        if (next == ScriptNext::end) {
            if (played != samples) broken("the player lost samples");
            return 0;
        }
        if (next == ScriptNext::sample) ++played;
        if ((next == ScriptNext::snap || next == ScriptNext::exit_status || next == ScriptNext::check) && !action)
            broken("an action with no step");
        if (next == ScriptNext::check && action->kind != ScriptStep::check) broken("a check that is no check line");
    }
    broken("the player never reached the end");
}
