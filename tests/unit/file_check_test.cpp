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
