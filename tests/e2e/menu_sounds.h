// The separate sounds of a menu's recording, to tell one selection sound from
// two that overlap.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace menu_sounds {

struct sound_run {
    size_t from = 0, to = 0;  // first and one past the last sample above a whisper
    double energy = 0;        // sum of the squared samples
};

// Split as test_support::sounds() splits: runs above a whisper, apart by at
// least 0.1 s of quiet.
inline std::vector<sound_run> sound_runs(const std::vector<int16_t>& audio) {
    constexpr int whisper = 200;
    constexpr size_t gap = 8820;
    std::vector<sound_run> runs;
    size_t quiet = gap;
    for (size_t i = 0; i < audio.size(); ++i) {
        const int v = audio[i];
        if (std::abs(v) > whisper) {
            if (quiet >= gap) runs.push_back({i, i, 0});
            runs.back().to = i + 1;
            quiet = 0;
        } else {
            ++quiet;
        }
        if (!runs.empty() && quiet < gap) runs.back().energy += double(v) * v;
    }
    return runs;
}

// Whether a run is one more copy of the reference: as long (within 20 ms of
// stereo at 44.1 kHz) and as loud. Two copies started a sample apart either
// land together, four times as loud, or a mixing buffer apart, longer.
inline bool same_sound(const sound_run& run, const sound_run& reference) {
    const long length = long(run.to - run.from), reference_length = long(reference.to - reference.from);
    const double ratio = run.energy / reference.energy;
    return std::labs(length - reference_length) < 1764 && ratio > 0.8 && ratio < 1.25;
}

}  // namespace menu_sounds
