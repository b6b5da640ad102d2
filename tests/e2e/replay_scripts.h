// What the replay runs share: a recording read back as samples, and samples
// written out as a script with snaps between them.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/seams/controller_script.h"
#include "tests/support/winning_game.h"

namespace replay_e2e {

inline SceCtrlData sample(uint32_t buttons, uint8_t lx = 128, uint8_t ly = 128) {
    SceCtrlData s{};
    s.Buttons = buttons;
    s.Lx = lx;
    s.Ly = ly;
    return s;
}

// Every sample a script plays, in order; false when it does not parse.
inline bool parse_samples(const std::string& script, std::vector<SceCtrlData>& samples, ScriptError& error) {
    std::vector<ScriptStep> steps;
    samples.clear();
    if (!parse_controller_script(script, "", steps, error)) return false;
    for (const ScriptStep& step : steps)
        if (step.kind == ScriptStep::samples)
            for (long i = 0; i < step.count; ++i) samples.push_back(sample(step.buttons, step.lx, step.ly));
    return true;
}

inline std::vector<SceCtrlData> samples_of(const std::string& script) {
    std::vector<SceCtrlData> samples;
    ScriptError error;
    if (!parse_samples(script, samples, error)) ADD_FAILURE() << "line " << error.line << ": " << error.reason;
    return samples;
}

inline bool same(const SceCtrlData& a, const SceCtrlData& b) {
    return a.Buttons == b.Buttons && a.Lx == b.Lx && a.Ly == b.Ly;
}

// The script's samples, one a line, with a snap before the samples given.
inline std::string with_snaps(const std::vector<SceCtrlData>& samples, const std::map<size_t, std::string>& snaps) {
    std::string script;
    for (size_t i = 0; i < samples.size(); ++i) {
        auto snap = snaps.find(i);
        if (snap != snaps.end()) script += "snap " + snap->second + "\n";
        script += test_support::script_of({samples[i]});
    }
    return script;
}

}  // namespace replay_e2e
