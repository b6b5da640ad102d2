// Every data file broken in turn, the others intact: missing, empty, cut in
// half, of the wrong kind, and for the pictures that must have none, with an
// alpha channel. Each run goes through the title menu, world selection, a
// game with shots, a pause and a screenshot, and ends with SELECT; a file that
// can't be loaded is left out and said once in stderr.txt, with why.
#include <dirent.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pictures.h"
#include "tests/support/run_program.h"

using namespace test_support;

namespace {

// A FIFO, a device that never ends, or a picture whose header says it is
// far larger than any of the game's (a decompression bomb's) are each left
// out before the library reads them: the game neither hangs nor grows.
enum Breakage { missing, empty, cut_in_half, text, alpha_channel, fifo, device, too_large };
constexpr const char* breakage_names[] = {"Missing", "Empty",  "CutInHalf", "Text",
                                          "AlphaChannel", "Fifo", "Device", "TooLarge"};

// A file of each way the game loads one (a PNG, a BMP, the music, a sound),
// and a picture of each kind, a world's among them.
constexpr const char* each_loader[] = {"menu.png", "vie1.bmp", "audio/fond.ogg", "audio/shoot.wav"};
constexpr const char* each_picture_kind[] = {"menu.png", "monde3.png", "vie1.bmp"};

// Pictures drawn with per-surface alpha or a colour key, which an alpha
// channel of their own would defeat.
constexpr const char* keyed_or_blended[] = {"ennemy/plix1.png", "vie1.bmp", "selecteur.bmp"};

// Backgrounds whose loss shows: the bottom-right pixel of the screen where
// each is drawn, which nothing else covers, takes the screen's own fill.
struct Background {
    const char* file;
    const char* snap;
    uint8_t fill[3];
};
// clang-format off
constexpr Background backgrounds[] = {
    {"menu.png", "title.ppm", {0, 0, 0}},
    {"menu_w.png", "selection.ppm", {255, 0, 255}},
    {"monde3.png", "game.ppm", {0, 0, 0}},  // world 1
    {"monde2.png", "game.ppm", {0, 0, 0}},  // world 2
    {"monde.png", "game.ppm", {0, 0, 0}},   // world 3
};
// clang-format on

struct Case {
    std::string file;  // under data/
    Breakage breakage;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.file << " " << breakage_names[c.breakage]; }

void list_files(const std::string& root, const std::string& sub, std::vector<std::string>& files) {
    DIR* dir = opendir((root + "/" + sub).c_str());
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name[0] == '.') continue;
        std::string rel = sub.empty() ? name : sub + "/" + name;
        struct stat st;
        if (stat((root + "/" + rel).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            list_files(root, rel, files);
        else
            files.push_back(rel);
    }
    closedir(dir);
}

std::vector<std::string> data_files() {
    std::vector<std::string> files;
    list_files(std::string(PELLORIX_SOURCE_DIR) + "/data", "", files);
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (const std::string& file : data_files()) {
        for (Breakage b : {missing, empty, cut_in_half, text, fifo}) cases.push_back({file, b});
        for (const char* loader : each_loader)
            if (file == loader) cases.push_back({file, device});
        for (const char* picture : each_picture_kind)
            if (file == picture) cases.push_back({file, too_large});
        for (const char* keyed : keyed_or_blended)
            if (file == keyed) cases.push_back({file, alpha_channel});
    }
    return cases;
}

std::string case_name(const testing::TestParamInfo<Case>& info) {
    std::string name;
    for (char c : info.param.file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + breakage_names[info.param.breakage];
}

// The picture with an alpha channel, each pixel a little translucent.
bool write_with_alpha(const Image& picture, const std::string& path) {
    std::vector<uint8_t> rgba;
    for (size_t i = 0; i < picture.rgb.size(); i += 3)
        rgba.insert(rgba.end(), {picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2], 200});
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(picture.width);
    png.height = png_uint_32(picture.height);
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// The start of a picture of that size as its own header says it: a PNG's
// IHDR, or a BMP's header; the pixels are not there, nor need to be.
std::string too_large_header(const std::string& file, uint32_t width, uint32_t height) {
    auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    auto le = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    if (file.size() > 4 && file.substr(file.size() - 4) == ".bmp")
        return "BM" + le(54 + width * height * 3) + le(0) + le(54) + le(40) + le(width) + le(height) +
               std::string("\x01\x00\x18\x00", 4) + le(0) + le(width * height * 3) + le(2835) + le(2835) + le(0) +
               le(0);
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(width) + be(height) +
           std::string("\x08\x02\x00\x00\x00", 5) + be(0) + be(0) + "IDAT" + be(0);
}

// data/ as a folder of links to the real files, but for the broken one.
void make_data(const std::string& sandbox, const Case& c) {
    const std::string source = std::string(PELLORIX_SOURCE_DIR) + "/data/";
    const std::string data = sandbox + "/data/";
    ASSERT_EQ(unlink(data.substr(0, data.size() - 1).c_str()), 0);
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    for (const std::string& file : data_files()) {
        for (size_t slash = file.find('/'); slash != std::string::npos; slash = file.find('/', slash + 1))
            mkdir((data + file.substr(0, slash)).c_str(), 0755);
        if (file == c.file) continue;
        ASSERT_EQ(symlink((source + file).c_str(), (data + file).c_str()), 0) << file;
    }
    const std::string original = read_file(source + c.file);
    switch (c.breakage) {
        case missing: break;
        case empty: write_file(data + c.file, ""); break;
        case cut_in_half: write_file(data + c.file, original.substr(0, original.size() / 2)); break;
        case text: write_file(data + c.file, "This is not what its name says, only a line of text.\n"); break;
        case alpha_channel: ASSERT_TRUE(write_with_alpha(load_picture(c.file), data + c.file)); break;
        case fifo: ASSERT_EQ(mkfifo((data + c.file).c_str(), 0644), 0); break;
        case device: ASSERT_EQ(symlink("/dev/zero", (data + c.file).c_str()), 0); break;
        case too_large: write_file(data + c.file, too_large_header(c.file, 12000, 12000)); break;
    }
}

// World selection starts in the middle (world 2); the world files each get a game.
std::string world_move(const std::string& file) {
    if (file == "monde3.png") return "1 RIGHT\n";
    if (file == "monde.png") return "1 LEFT\n";
    return "1 -\n";
}

std::string script_for(const Case& c) {
    return "time 1700000000\n"
           "2 -\nsnap title.ppm\n"
           "1 DOWN\n1 UP\n1 CROSS\n"
           "2 -\nsnap selection.ppm\n"
           "1 LEFT\n1 RIGHT\n1 -\n" +
           world_move(c.file) +
           "1 CROSS\n"
           // The ship flies right and fires in all four directions.
           "10 - 255 128\n1 SQUARE\n1 -\n1 CIRCLE\n1 -\n1 TRIANGLE\n1 -\n1 CROSS\n5 -\n"
           "snap game.ppm\n"
           "1 START\nsnap paused.ppm\n3 -\n1 START\n5 -\n"
           "1 UP\n5 -\nsnap after.ppm\n"
           "1 SELECT\n";
}

bool has_screenshot(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.rfind("screenshot.", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".png") {
            Image shot = read_png(dir + "/" + name);
            found = found || (shot.width == 480 && shot.height == 272);
        }
    }
    closedir(d);
    return found;
}

// The line that tells what can't be loaded, once, with the file and why; none
// for a file that loads.
std::string line_for(const Case& c) {
    const bool sound = c.file.rfind("audio/", 0) == 0;
    std::string reason;
    switch (c.breakage) {
        case missing: reason = "no such file"; break;
        case empty: reason = "empty file"; break;
        case text: reason = sound ? "not a sound" : "not a picture"; break;
        case cut_in_half:
            // SDL's WAV and Ogg readers play the half there is.
            if (sound) return "";
            reason = "file cut short";
            break;
        case alpha_channel: return "";
        case fifo:
        case device: reason = "not a file"; break;
        case too_large: reason = "too large: 12000 \u00d7 12000"; break;
    }
    return "pellorix: can't read data/" + c.file + " (" + reason + "): it is left out\n";
}

// The program's own lines in stderr.txt (SDL's disk driver writes its own
// there too). A line of libpng's, which names no file, must be followed by
// the program's.
std::string program_lines(const std::string& log) {
    std::istringstream in(log);
    std::string said, line;
    bool after_libpng = false;
    while (std::getline(in, line)) {
        const bool ours = line.rfind("pellorix: ", 0) == 0;
        if (after_libpng && !ours) ADD_FAILURE() << "libpng's line is followed by '" << line << "', naming no file";
        after_libpng = line.rfind("libpng error: ", 0) == 0;
        if (ours) said += line + "\n";
    }
    if (after_libpng) ADD_FAILURE() << "libpng's line ends stderr.txt, naming no file";
    return said;
}

class BrokenData : public testing::TestWithParam<Case> {};

TEST_P(BrokenData, EveryScreenRunsAndSelectEndsTheProgram) {
    const Case& c = GetParam();
    const std::string sandbox = make_sandbox();
    ASSERT_NO_FATAL_FAILURE(make_data(sandbox, c));
    ProgramRun run = run_in(sandbox, {.script = script_for(c), .disk_audio = true});

    EXPECT_EQ(run.status, 0) << run.terminal_err;
    std::vector<std::string> trace = run.trace_lines();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "sceKernelExitGame");
    for (const char* snap : {"title.ppm", "selection.ppm", "game.ppm", "paused.ppm", "after.ppm"})
        EXPECT_EQ(read_ppm(run.path(snap)).width, 480) << snap << " was not reached";
    EXPECT_TRUE(has_screenshot(run.dir)) << "no screenshot was written";
    // A game was played: the clock set at start-up and again at the game's start.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "scePowerSetClockFrequency 333 333 166"), 2);
    // Said once, however often the file is loaded, and nothing else said.
    EXPECT_EQ(program_lines(run.read("stderr.txt")), line_for(c));
    EXPECT_EQ(run.terminal_err, "");

    // A background that can't be loaded is missing from its frame.
    const bool unloadable = c.breakage != cut_in_half && c.breakage != alpha_channel;
    for (const Background& b : backgrounds) {
        if (c.file != b.file || !unloadable) continue;
        const Image frame = read_ppm(run.path(b.snap));
        ASSERT_EQ(frame.width, 480);
        const uint8_t* corner = frame.at(479, 271);
        EXPECT_EQ(std::vector<uint8_t>(corner, corner + 3), std::vector<uint8_t>(b.fill, b.fill + 3))
            << b.snap << " still shows " << b.file;
        const Image intact = load_picture(b.file);
        const uint8_t* drawn = intact.at(479, 271);
        EXPECT_NE(std::vector<uint8_t>(drawn, drawn + 3), std::vector<uint8_t>(b.fill, b.fill + 3))
            << "the picture's own corner must differ from the fill for this check to mean anything";
    }
}

INSTANTIATE_TEST_SUITE_P(EachFile, BrokenData, testing::ValuesIn(all_cases()), case_name);

// The matrix comes from data/ itself: it must hold every file the screens read.
TEST(BrokenDataMatrix, CoversEveryFileTheScreensRead) {
    const char* read_by_the_screens[] = {
        "menu.png",       "play.bmp",        "play_p.bmp",          "exit.bmp",         "exit_p.bmp",
        "menu_w.png",     "selecteur.bmp",   "mondeb.png",          "monde2b.png",      "monde3b.png",
        "monde3.png",     "monde2.png",      "monde.png",           "PAUSE.png",        "vie1.bmp",
        "audio/fond.ogg", "audio/shoot.wav", "audio/selection.wav", "ennemy/plix1.png", "tarvonel/vaisseaux.png",
    };
    const std::vector<std::string> files = data_files();
    for (const char* file : read_by_the_screens)
        EXPECT_NE(std::find(files.begin(), files.end(), file), files.end()) << file;
}

}  // namespace
