// libFuzzer target: any text as keys.conf. Every line it can't read is told
// once, with its own number; the map it gives has each key for one control
// at most, never F11, and reads back the same when written out again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/key_config.h"

namespace {
[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "key config fuzzer: %s\n", what);
    std::abort();
}

bool same(const KeyMap& a, const KeyMap& b) {
    for (int c = 0; c < control_count; ++c)
        if (a.keys[c] != b.keys[c]) return false;
    return true;
}

// The map as keys.conf would say it; a control with no key can't be written,
// and needs no line: every one of its default keys is another's.
std::string written(const KeyMap& map) {
    std::string text;
    for (int c = 0; c < control_count; ++c) {
        if (map.keys[c].empty()) continue;
        text += controls[c].name + std::string(" =");
        for (SDLKey key : map.keys[c]) text += " " + key_name(key);
        text += "\n";
    }
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<KeyConfigProblem> problems;
    const KeyMap map = parse_key_config(text, problems);

    long lines = 1;
    for (char c : text) lines += c == '\n';
    int last = 0;
    for (const KeyConfigProblem& p : problems) {
        if (p.line < 1 || p.line > lines) broken("a problem on a line the text does not have");
        if (p.line <= last) broken("a line told twice, or out of order");
        if (p.reason.empty()) broken("a problem without a reason");
        if (p.reason.find('\n') != std::string::npos) broken("a reason of more than one line");
        last = p.line;
    }

    std::vector<int> owner(SDLK_LAST, -1);
    for (int c = 0; c < control_count; ++c)
        for (SDLKey key : map.keys[c]) {
            if (key <= SDLK_FIRST || key >= SDLK_LAST) broken("a key out of SDL's range");
            if (key == fullscreen_key) broken("the fullscreen key given to a control");
            if (key_name(key).empty()) broken("a key with no name");
            if (owner[key] == c) broken("a key twice for one control");
            if (owner[key] >= 0) broken("a key for two controls");
            owner[key] = c;
        }

    std::vector<KeyConfigProblem> again_problems;
    const KeyMap again = parse_key_config(written(map), again_problems);
    if (!again_problems.empty()) broken("the map written out does not read back");
    if (!same(map, again)) broken("the map written out reads back as another");
    return 0;
}
