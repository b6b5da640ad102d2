// loading and clean_output: what each handle gets, and nothing left behind.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "game/partie.h"
#include "game/resources.h"
#include "tests/support/run_program.h"

namespace {

void save_picture(const std::string& path, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    // IMG_Load goes by the content, so a BMP stands in for every picture.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xff, 0xff00, 0xff0000, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
}

// Builds the WAV file by hand, chunk by chunk: the RIFF size, a PCM format chunk, then the
// samples. Both sizes are computed before the first byte is written, so a change to the sample
// count carries through to the header.
void save_sound(const std::string& path) {
    // 0.1 s of a square wave, 22050 Hz mono 16-bit.
    const uint32_t samples = 2205, bytes = samples * 2;
    std::string wav = "RIFF";
    // Appends the low byte first, as WAV wants, whatever the byte order of the machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav += char(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) {
        wav += char(v);
        wav += char(v >> 8);
    };
    // The RIFF size leaves out its own eight-byte chunk header: 36 bytes of headers plus 4410 of
    // samples give 4446.
    u32(36 + bytes);
    wav += "WAVEfmt ";
    // In order: chunk length, PCM, one channel, samples per second, bytes per second (22050 * 2),
    // bytes per frame, bits per sample.
    u32(16), u16(1), u16(1), u32(22050), u32(44100), u16(2), u16(16);
    wav += "data";
    u32(bytes);
    // The sign flips every 50 samples, so a period is 100 samples, about 220 Hz.
    for (uint32_t i = 0; i < samples; ++i) u16((i / 50) % 2 ? 8000 : uint16_t(-8000));
    test_support::write_file(path, wav);
}

// The count includes the descriptor opendir itself holds. That one is there at every call, so two
// counts can be compared, but a single count is one too high.
int open_fds() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
    return n;
}

bool all_empty() {
    bool empty = !menu && !musique && !tarvonel && !shoot && !vie2 && !pauser && !sprite_vie1;
    for (SDL_Surface* s : plix) empty = empty && !s;
    for (SDL_Surface* s : fire) empty = empty && !s;
    return empty;
}

// Reads the top left pixel only, which is enough for pictures filled with one colour. Copying
// BytesPerPixel bytes into a zeroed word suits 24-bit pixels on a little-endian machine.
SDL_Colour colour_of(SDL_Surface* s) {
    SDL_Colour c{};
    SDL_LockSurface(s);
    Uint32 v = 0;
    memcpy(&v, s->pixels, s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    SDL_GetRGB(v, s->format, &c.r, &c.g, &c.b);
    return c;
}

// A data folder of small pictures and sounds; each world picture of its own colour.
class GameResources : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_VIDEO);
        if (!SDL_WasInit(SDL_INIT_AUDIO)) SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (!Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 512);
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char templ[] = PELLORIX_BUILD_DIR "/game-data-XXXXXX";
        root = mkdtemp(templ);
        for (const char* sub : {"/data", "/data/audio", "/data/tarvonel", "/data/ennemy"})
            mkdir((root + sub).c_str(), 0755);
        // The red value tells which file was loaded. The numbering runs backwards: world 1 expects
        // red 10, which is monde3.png, and world 3 expects 30, which is monde.png.
        save_picture(root + "/data/monde3.png", 48, 27, 10, 0, 0);
        save_picture(root + "/data/monde2.png", 48, 27, 20, 0, 0);
        save_picture(root + "/data/monde.png", 48, 27, 30, 0, 0);
        save_picture(root + "/data/tarvonel/vaisseaux.png", 36, 32, 255, 255, 0);
        save_picture(root + "/data/ennemy/plix1.png", 32, 32, 200, 0, 100);
        save_picture(root + "/data/PAUSE.png", 48, 27, 0, 200, 0);
        save_picture(root + "/data/vie1.bmp", 45, 2, 100, 100, 100);
        // Music goes by its extension: only a real Ogg Vorbis file will do.
        test_support::write_file(root + "/data/audio/fond.ogg",
                                 test_support::read_file(PELLORIX_SOURCE_DIR "/data/audio/fond.ogg"));
        save_sound(root + "/data/audio/shoot.wav");
        mkdir((root + "/empty").c_str(), 0755);
    }

    static void TearDownTestSuite() {
        std::filesystem::remove_all(root);
        Mix_CloseAudio();  // no audio thread left running at exit
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void SetUp() override {
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(chdir(root.c_str()), 0);
    }
    // Runs even when an assertion cut the test short, so handles and working directory don't leak
    // into the next test.
    void TearDown() override {
        clean_output();
        ASSERT_EQ(chdir(cwd), 0);
    }

    static std::string root;
    char cwd[4096];
};
std::string GameResources::root;

TEST_F(GameResources, LoadingFillsEveryHandleButTheTwoUnusedShotEntries) {
    loading(2);
    EXPECT_NE(menu, nullptr);
    EXPECT_NE(musique, nullptr);
    EXPECT_NE(tarvonel, nullptr);
    EXPECT_NE(shoot, nullptr);
    EXPECT_NE(pauser, nullptr);
    EXPECT_NE(sprite_vie1, nullptr);
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(plix[i], nullptr);
        for (int j = 0; j < i; ++j) EXPECT_NE(plix[i], plix[j]);  // a hit hides only its own
    }
    EXPECT_EQ(fire[0], nullptr);
    EXPECT_EQ(fire[3], nullptr);
    ASSERT_NE(fire[1], nullptr);
    ASSERT_NE(fire[2], nullptr);
    ASSERT_NE(vie2, nullptr);
    EXPECT_EQ(fire[1]->w, 40);
    EXPECT_EQ(fire[1]->h, 3);
    EXPECT_EQ(fire[2]->w, 3);
    EXPECT_EQ(fire[2]->h, 40);
    EXPECT_EQ(vie2->w, 450);
    EXPECT_EQ(vie2->h, 20);
    EXPECT_EQ(fire[1]->format->BitsPerPixel, 32);
}

struct world_case {
    int world;
    int red;  // of its picture; 0: none loaded
};

// Red can mark "none" because every world picture has some red. Worlds 0 and 4 lie just outside
// the valid range.
constexpr world_case world_cases[] = {{1, 10}, {2, 20}, {3, 30}, {0, 0}, {4, 0}};

TEST_F(GameResources, EachWorldLoadsItsOwnPicture) {
    for (const world_case& c : world_cases) {
        SCOPED_TRACE(c.world);
        loading(c.world);
        if (c.red) {
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(colour_of(menu).r, c.red);
        } else {
            EXPECT_EQ(menu, nullptr);
        }
        // Empties menu between cases, so that a picture left from world 3 can't be taken for one
        // loaded by world 0.
        clean_output();
    }
}

TEST_F(GameResources, CleanOutputEmptiesEveryHandleAndStopsTheSound) {
    loading(1);
    Mix_PlayMusic(musique, -1);
    // Plays once on the first free channel. The sound lasts 0.1 s, so the check that it is playing
    // has to follow at once.
    Mix_PlayChannelTimed(-1, shoot, 0, -1);
    ASSERT_EQ(Mix_PlayingMusic(), 1);
    ASSERT_EQ(Mix_Playing(-1), 1);
    clean_output();
    EXPECT_TRUE(all_empty());
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_Playing(-1), 0);
    clean_output();  // twice: releasing empty handles does nothing
    EXPECT_TRUE(all_empty());
}

TEST_F(GameResources, MissingFilesLeaveEmptyHandlesAndAGameThatStillRuns) {
    ASSERT_EQ(chdir("empty"), 0);
    loading(1);
    EXPECT_EQ(menu, nullptr);
    EXPECT_EQ(musique, nullptr);
    EXPECT_EQ(shoot, nullptr);
    for (SDL_Surface* s : plix) EXPECT_EQ(s, nullptr);
    EXPECT_NE(fire[1], nullptr);  // made, not read
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 480, 272, 32, 0xff, 0xff00, 0xff0000, 0);
    partie p{};
    place_pieces(p);
    // Already inside enemy 0's hit box, so the hit needs no shot step. The button press below
    // fires into slot 1 and leaves slot 5 alone. The cast on y is required: adding 3 gives an int,
    // which braces won't narrow.
    p.shot[5][right] = {Sint16(p.pos_enemy[0].x), Sint16(p.pos_enemy[0].y + 3), 0, 0};
    p.pad.Buttons = PSP_CTRL_CIRCLE;
    act_on_buttons(p, screen);  // no sound to play
    enemy_stage(p);
    EXPECT_EQ(p.gone[0], 1);
    draw_frame(p, screen);
    SDL_FreeSurface(screen);
}

TEST_F(GameResources, AThousandGamesLeaveNothingBehind) {
    partie p{};
    start_game(p, 1);  // the first load of every library is not a leak
    clean_output();
    const int fds = open_fds();
    // Bytes malloc has handed out and not got back, a glibc figure. The 256 KB allowed below comes
    // to about 262 bytes a game, while one 32 by 32 picture kept per game would take 3 KB each
    // time.
    const size_t heap = mallinfo2().uordblks;
    // No clean_output between games: start_game has to release the previous game's resources
    // itself.
    for (int game = 0; game < 1000; ++game) start_game(p, 1 + game % 3);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    clean_output();
    EXPECT_TRUE(all_empty());
    EXPECT_EQ(open_fds(), fds);
    // One game holds ten pictures and two sounds; a thousand kept would be megabytes.
    EXPECT_LT(mallinfo2().uordblks, heap + 256 * 1024);
}

}  // namespace
