// The mix as a player hears it, recorded by the disk audio driver: auto-fire
// and the selection sound over the world music never clip, and a shot stands
// out over the music. A run without the music records each sound alone; it is
// then found in the mix, and what is left under it is the music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/winning_game.h"

using namespace test_support;

namespace {

using samples = std::vector<int16_t>;  // interleaved stereo, 44.1 kHz

constexpr size_t at_seconds(double s) { return 2 * size_t(s * 44100); }

// A sandbox whose data lack the music: the game then plays its sounds alone.
std::string sandbox_without_music() {
    namespace fs = std::filesystem;
    const std::string dir = make_sandbox();
    const fs::path source = fs::path(PELLORIX_SOURCE_DIR) / "data", data = fs::path(dir) / "data";
    fs::remove(data);
    fs::create_directories(data / "audio");
    for (const fs::directory_entry& e : fs::directory_iterator(source))
        if (e.path().filename() != "audio") fs::create_symlink(e.path(), data / e.path().filename());
    for (const char* name : {"selection.wav", "shoot.wav"})
        fs::create_symlink(source / "audio" / name, data / "audio" / name);
    return dir;
}

// The sounds of a recording that has no music: runs of samples apart by at
// least 0.1 s of silence.
std::vector<samples> sounds_apart(const samples& audio) {
    std::vector<samples> found;
    size_t start = 0, last = 0;
    bool in_sound = false;
    for (size_t i = 0; i < audio.size(); ++i) {
        if (audio[i] != 0) {
            if (!in_sound) start = i & ~size_t(1);
            in_sound = true;
            last = i;
        } else if (in_sound && i - last > at_seconds(0.1)) {
            found.emplace_back(audio.begin() + start, audio.begin() + (last | 1) + 1);
            in_sound = false;
        }
    }
    if (in_sound) found.emplace_back(audio.begin() + start, audio.begin() + std::min(audio.size(), (last | 1) + 1));
    return found;
}

double dot(const samples& audio, size_t at, const samples& sound, size_t length) {
    double sum = 0;
    for (size_t i = 0; i < length && at + i < audio.size(); ++i) sum += double(audio[at + i]) * sound[i];
    return sum;
}

constexpr size_t nowhere = size_t(-1);

// Where sound first plays in audio from from on: the first place where the
// audio holds most of sound's first 12 ms (where most of its energy lies),
// refined to the stereo frame nearby where it holds the most.
size_t first_match(const samples& audio, const samples& sound, size_t from) {
    const size_t head = std::min(sound.size(), at_seconds(0.012));
    const double whole = dot(sound, 0, sound, head);
    auto share = [&](size_t at) { return dot(audio, at, sound, head) / whole; };
    for (size_t at = from & ~size_t(1); at + sound.size() <= audio.size(); at += 2) {
        if (share(at) < 0.8) continue;
        size_t best = at;
        for (size_t near = at; near < at + at_seconds(0.002); near += 2)
            if (share(near) > share(best)) best = near;
        return best;
    }
    return nowhere;
}

double rms(const samples& audio, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(audio[i]) * audio[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// The RMS of what plays under sound at at: the audio without the sound.
double rms_under(const samples& audio, const samples& sound, size_t at) {
    double sum = 0;
    for (size_t i = 0; i < sound.size() && at + i < audio.size(); ++i) {
        double rest = double(audio[at + i]) - sound[i];
        sum += rest * rest;
    }
    return std::sqrt(sum / double(sound.size()));
}

size_t clipped(const samples& audio) {
    size_t n = 0;
    for (int16_t v : audio) n += v >= 32767 || v <= -32767;
    return n;
}

// The selection sound and a shot, each alone: the title menu's CROSS, then
// world 2 (world selection's middle) and one shot.
std::vector<samples> sounds_alone() {
    ProgramRun run = run_in(sandbox_without_music(),
                            {.script = "1 -\n1 CROSS\n30 -\n1 CROSS\n30 -\n1 TRIANGLE\n30 -\n", .disk_audio = true});
    EXPECT_EQ(run.status, 0);
    return sounds_apart(run.audio());
}

TEST(SoundMix, AutoFireInEveryDirectionOverTheMusicNeverClipsAndOneShotStandsOut) {
    std::vector<samples> alone = sounds_alone();
    ASSERT_EQ(alone.size(), 2u) << "the selection sound, then the shot";
    const samples& shot = alone[1];
    EXPECT_LE(shot.size(), at_seconds(0.08)) << "a short shot, so that auto-fire rattles";

    // 2.5 s of music, one shot, 1 s of music, then 10 s of auto-fire.
    ProgramRun run = run_pellorix({.script = "1 -\n1 CROSS\n1 -\n1 CROSS\n150 -\n1 TRIANGLE\n59 -\n"
                                             "150 TRIANGLE\n150 CIRCLE\n150 SQUARE\n150 CROSS\n30 -\n",
                                   .disk_audio = true});
    EXPECT_EQ(run.status, 0);
    const samples audio = run.audio();
    ASSERT_GT(audio.size(), at_seconds(13));
    EXPECT_EQ(clipped(audio), 0u);

    // The first shot is the one shot, near 2.5 s, and the next one starts
    // auto-fire. The passes keep the recording's time within a quarter or so,
    // even on a busy machine: the music is measured over the 1.6 s before the
    // one shot, well after the menus' sounds, auto-fire over its first 8 s.
    const size_t shot_at = first_match(audio, shot, at_seconds(0.3));
    ASSERT_NE(shot_at, nowhere) << "the shot is heard over the music";
    ASSERT_GT(shot_at, at_seconds(2.1));
    const size_t fire_at = first_match(audio, shot, shot_at + at_seconds(0.5));
    ASSERT_NE(fire_at, nowhere) << "auto-fire is heard over the music";
    ASSERT_GT(audio.size(), fire_at + at_seconds(8));
    const size_t music_from = shot_at - at_seconds(1.6), music_to = shot_at - at_seconds(0.05);
    const double music = rms(audio, music_from, music_to);
    const double fire = rms(audio, fire_at, fire_at + at_seconds(8));
    EXPECT_GT(music, 500) << "the music plays";
    EXPECT_GT(fire, 1.1 * music) << "auto-fire is heard";
    EXPECT_LT(fire, 2 * music);

    const int shot_peak = peak(shot, 0, shot.size());
    EXPECT_GE(shot_peak, 1.5 * rms_under(audio, shot, shot_at));
    // Eight shots in phase, as many as the mixer has channels, on the music's
    // highest peak would not clip either.
    const int music_peak = peak(audio, music_from, music_to);
    EXPECT_LT(8 * shot_peak + music_peak, 32767);
}

bool shows_world_selection(const Image& frame) {
    static const Image background = load_picture("menu_w.png");
    return frame.width == 480 && crop(frame, 0, 0, 480, 80) == crop(background, 0, 0, 480, 80);
}

// A game of world 2 won, then world selection under the game's music: RIGHT,
// 1.5 s later LEFT, then 1.5 s until the script runs out. time() stays fixed,
// so the game is the one won beforehand.
ProgramRun won_game_then_moves() {
    constexpr unsigned fixed_time = 1700000000;
    std::vector<SceCtrlData> won = winning_samples(2, fixed_time);
    EXPECT_FALSE(won.empty()) << "the player wins the game";
    return run_pellorix({.script = "time " + std::to_string(fixed_time) + "\n1 -\n1 CROSS\n1 -\n1 CROSS\n" +
                                   script_of(won) + "1 -\nsnap selection.ppm\n89 -\n1 RIGHT\n89 -\n1 LEFT\n90 -\n",
                         .disk_audio = true});
}

TEST(SoundMix, TheSelectionSoundOverTheMusicAfterAGameNeverClips) {
    std::vector<samples> alone = sounds_alone();
    ASSERT_EQ(alone.size(), 2u);
    const samples& selection = alone[0];

    ProgramRun run = won_game_then_moves();
    ASSERT_TRUE(shows_world_selection(read_ppm(run.path("selection.ppm")))) << "the game was won";
    EXPECT_EQ(run.status, 0);
    const samples audio = run.audio();
    ASSERT_GT(audio.size(), at_seconds(4));
    EXPECT_EQ(clipped(audio), 0u);

    // After the title menu's, the game sounds no selection: the next two are the moves'.
    size_t moves[2];
    size_t from = at_seconds(0.5);
    for (size_t& at : moves) {
        at = first_match(audio, selection, from);
        ASSERT_NE(at, nowhere) << "the selection sound plays";
        EXPECT_GT(rms_under(audio, selection, at), 500) << "over the music";
        from = at + at_seconds(0.5);
    }
    // Eight in phase on the music's highest peak between the moves would not clip either.
    const int music_peak = peak(audio, moves[0] + selection.size(), moves[1]);
    EXPECT_LT(8 * peak(selection, 0, selection.size()) + music_peak, 32767);
}

}  // namespace
