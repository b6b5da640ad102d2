// Why a data file can't be loaded, told from its bytes: the game's own files
// pass, and every cut of them, short of the whole, is cut short.
#include "platform/host/file_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <string>

#include "tests/support/run_program.h"

using namespace test_support;

namespace {
std::string data(const std::string& name) { return read_file(std::string(PELLORIX_SOURCE_DIR) + "/data/" + name); }

class FileCheck : public testing::Test {
protected:
    void SetUp() override { dir = make_temp_dir(); }
    void TearDown() override { remove_tree(dir); }
    std::string with(const std::string& bytes) {
        const std::string path = dir + "/file";
        write_file(path, bytes);
        return path;
    }
    std::string dir;
};

struct Whole {
    const char* file;
    FileKind kind;
};
constexpr Whole game_files[] = {
    {"menu.png", FileKind::picture},         {"ennemy/plix1.png", FileKind::picture},
    {"vie1.bmp", FileKind::picture},         {"selecteur.bmp", FileKind::picture},
    {"audio/shoot.wav", FileKind::sound},    {"audio/selection.wav", FileKind::sound},
    {"audio/fond.ogg", FileKind::sound},
};
}  // namespace

TEST_F(FileCheck, TheGamesOwnFilesSayNothingAgainstThemselves) {
    for (const Whole& w : game_files) EXPECT_EQ(file_fault(with(data(w.file)), w.kind), "") << w.file;
}

TEST_F(FileCheck, AnyCutOfThemIsCutShort) {
    for (const Whole& w : game_files) {
        const std::string whole = data(w.file);
        for (size_t size : {size_t(1), size_t(3), size_t(8), size_t(20), size_t(60), whole.size() / 2, whole.size() - 1})
            EXPECT_EQ(file_fault(with(whole.substr(0, size)), w.kind), "file cut short") << w.file << " cut to " << size;
    }
}

TEST_F(FileCheck, MissingEmptyAFolderOrOfAnotherKind) {
    EXPECT_EQ(file_fault(dir + "/nothing.png", FileKind::picture), "no such file");
    EXPECT_EQ(file_fault(with(""), FileKind::sound), "empty file");
    EXPECT_EQ(file_fault(dir, FileKind::picture), "a folder, not a file");
    const std::string text = "This is not what its name says, only a line of text.\n";
    EXPECT_EQ(file_fault(with(text), FileKind::picture), "not a picture");
    EXPECT_EQ(file_fault(with(text), FileKind::sound), "not a sound");
    // A picture where a sound should be, and a sound where a picture should be.
    EXPECT_EQ(file_fault(with(data("menu.png")), FileKind::sound), "not a sound");
    EXPECT_EQ(file_fault(with(data("audio/shoot.wav")), FileKind::picture), "not a picture");
}

// Windows' file modes leave every file readable: Linux only.
#ifndef _WIN32
namespace {
// Root reads every file: as root, the check is made by a child that has
// become nobody, and its answer comes back through a pipe.
std::string fault_as_a_user(const std::string& path) {
    if (getuid() != 0) return file_fault(path, FileKind::picture);
    int ends[2];
    if (pipe(ends) != 0) return "(no pipe)";
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        const std::string fault = file_fault(path, FileKind::picture);
        _exit(write(ends[1], fault.data(), fault.size()) == ssize_t(fault.size()) ? 0 : 3);
    }
    close(ends[1]);
    std::string fault;
    char buffer[256];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) fault.append(buffer, size_t(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? fault : "(the child failed)";
}
}  // namespace

TEST_F(FileCheck, AFileThatCantBeOpenedGivesTheSystemsReason) {
    const std::string path = with(data("menu.png"));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_EQ(fault_as_a_user(path), "permission denied");
}
#endif

// Whole in its structure but broken inside: the library's reason stands.
TEST_F(FileCheck, BrokenInsideSaysNothingOfItsOwn) {
    std::string picture = data("menu.png");
    picture[60] = char(picture[60] ^ 0x55);  // inside the first IDAT: its CRC no longer matches
    EXPECT_EQ(file_fault(with(picture), FileKind::picture), "");
}

TEST(FileCheckLine, NamesTheFileFromDataOnAndWhy) {
    EXPECT_EQ(left_out_line("./data/menu.png", "file cut short"),
              "pellorix: can't read data/menu.png (file cut short): it is left out");
    EXPECT_EQ(left_out_line("/somewhere/data/vie1.bmp", "no such file"),
              "pellorix: can't read /somewhere/data/vie1.bmp (no such file): it is left out");
}

// A FIFO or a device is never opened to be read: said not a file at once.
// Windows has neither FIFOs nor /dev: Linux only.
#ifndef _WIN32
TEST_F(FileCheck, AFifoOrADeviceIsNotAFileAndIsNeverOpened) {
    const std::string fifo = dir + "/menu.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        EXPECT_EQ(file_fault(path, FileKind::picture), "not a file") << path;
        EXPECT_EQ(not_a_file(path), "not a file") << path;
        std::string reason;
        EXPECT_EQ(open_regular_file(path, reason), nullptr) << path;
        EXPECT_EQ(reason, "not a file") << path;
        EXPECT_EQ(picture_file_size_fault(path), "") << path;
    }
}
#endif

TEST_F(FileCheck, AFolderIsNotAFileAndAFileIs) {
    EXPECT_EQ(not_a_file(dir), "a folder, not a file");
    EXPECT_EQ(not_a_file(dir + "/nothing"), "");
    EXPECT_EQ(not_a_file(with("x")), "");
}

// A large file is judged from its headers: a sparse 3 GB PNG whose first
// chunk says 4 GB is told cut short without reading its gigabytes. Windows'
// files are not sparse and its off_t has 32 bits: Linux only.
#ifndef _WIN32
TEST_F(FileCheck, ALargeFileIsJudgedFromItsHeadersAlone) {
    const std::string head = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\xff\xff\xff\xff", 4) + "IDAT";
    const std::string path = with(head);
    ASSERT_EQ(truncate(path.c_str(), off_t(3) << 30), 0);
    EXPECT_EQ(file_fault(path, FileKind::picture), "file cut short");
    EXPECT_EQ(file_fault(path, FileKind::sound), "not a sound");
}
#endif

TEST_F(FileCheck, APictureFarLargerThanTheGamesIsTooLargeByItsHeader) {
    EXPECT_EQ(picture_size_fault(480, 272), "");
    EXPECT_EQ(picture_size_fault(4096, 3906), "");
    EXPECT_EQ(picture_size_fault(4097, 1), "too large: 4097 \u00d7 1");
    EXPECT_EQ(picture_size_fault(4000, 4001), "too large: 4000 \u00d7 4001");
    EXPECT_EQ(picture_size_fault(12000, 12000), "too large: 12000 \u00d7 12000");
    auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    const std::string ihdr = std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR";
    EXPECT_EQ(picture_file_size_fault(with(ihdr + be(100000) + be(100000) + std::string(5, '\x08'))),
              "too large: 100000 \u00d7 100000");
    EXPECT_EQ(picture_file_size_fault(with(ihdr + be(480) + be(272) + std::string(5, '\x08'))), "");
    EXPECT_EQ(picture_file_size_fault(with(data("menu.png"))), "");
    EXPECT_EQ(picture_file_size_fault(with(data("vie1.bmp"))), "");
    std::string bmp = data("vie1.bmp");
    bmp.replace(18, 4, std::string("\xe0\x2e\x00\x00", 4));  // 12000 wide
    EXPECT_EQ(picture_file_size_fault(with(bmp)).rfind("too large: 12000 \u00d7 ", 0), 0u);
}

TEST(Printable, ShowsEveryControlByteAndNothingElseChanges) {
    EXPECT_EQ(printable(std::string("CR\0SS", 5)), "CR\\x00SS");
    EXPECT_EQ(printable("a\tb\x1b[2J\x7f"), "a\\x09b\\x1b[2J\\x7f");
    EXPECT_EQ(printable("caf\xc3\xa9 = z"), "caf\xc3\xa9 = z");
}
