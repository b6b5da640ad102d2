// Where the program works: beside itself from a build folder, in the
// player's game folder when installed or when its folder can't be written.
#include "platform/host/game_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/host/user_dirs.h"
#include "tests/support/run_program.h"

using test_support::file_exists;
using test_support::write_file;

namespace {
// Environment variables set for one test and put back after it.
class Env {
public:
    ~Env() {
        // Newest first: if a variable was set twice, the value from before the first set() is the
        // last one put back.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }
    void set(const char* name, const char* value) {
        // The old value is copied before setenv() or unsetenv(), which may make the pointer from
        // getenv() invalid.
        const char* old = getenv(name);
        saved_.push_back({name, old ? old : "", old != nullptr});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    struct Saved {
        std::string name, value;
        // Tells a variable that was set but empty from one that was not set at all.
        bool had;
    };
    std::vector<Saved> saved_;
};

std::string temp_dir() {
    // An array and not a pointer to a literal, because mkdtemp() writes the chosen name over the
    // X's.
    char templ[] = "/tmp/pellorix-folder-XXXXXX";
    return mkdtemp(templ) ? templ : "";
}

std::string link_of(const std::string& path) {
    char target[PATH_MAX];
    // readlink() adds no ending zero, so the string is built from the returned length. A path that
    // is missing or isn't a link gives an empty string.
    ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    return n < 0 ? "" : std::string(target, size_t(n));
}

bool is_dir(const std::string& path) {
    struct stat st;
    // lstat() doesn't follow links, so a link to a folder doesn't count as one. The tests need
    // this to tell the player's own data folder from the link.
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A program folder: the program's data beside it, as installed, through a link.
struct Installed {
    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in the order they are declared.
    std::string root = temp_dir();
    std::string program_dir = root + "/lib/games/pellorix/";
    std::string data = root + "/share/games/pellorix";
    Installed() {
        // Parents come before children, since mkdir() makes one level at a time.
        for (const char* d :
             {"/lib", "/lib/games", "/lib/games/pellorix", "/share", "/share/games", "/share/games/pellorix"})
            mkdir((root + d).c_str(), 0755);
        // A relative link is resolved from the folder that holds it: three levels up from
        // lib/games/pellorix is the root.
        symlink("../../../share/games/pellorix", (program_dir + "data").c_str());
        // The file is empty; its presence is what makes this folder count as installed.
        write_file(program_dir + installed_marker, "");
    }
    ~Installed() { test_support::remove_tree(root); }
};
}  // namespace

TEST(GameFolder, FollowsTheXdgRules) {
    struct Case {
        const char* data_home;  // nullptr: unset
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/data", "/home/p", "/data/pellorix"},
        {nullptr, "/home/p", "/home/p/.local/share/pellorix"},
        {"", "/home/p", "/home/p/.local/share/pellorix"},
        {"data", "/home/p", "/home/p/.local/share/pellorix"},  // relative: ignored
    };
    for (const auto& c : cases) {
        // Made inside the loop, so each case puts the environment back before the next one starts.
        Env env;
        env.set("XDG_DATA_HOME", c.data_home);
        env.set("HOME", c.home);
        EXPECT_EQ(game_folder(), c.folder) << (c.data_home ? c.data_home : "(unset)");
    }
    // With no HOME, the account's own home.
    Env env;
    env.set("XDG_DATA_HOME", nullptr);
    env.set("HOME", nullptr);
    // The account may have no home that can be found; then there must be no game folder either.
    EXPECT_EQ(user_home().empty(), game_folder().empty());
    if (!user_home().empty()) {
        EXPECT_EQ(game_folder(), user_home() + "/.local/share/pellorix");
    }
}

TEST(GameFolder, ABuildFolderKeepsToItself) {
    std::string dir = temp_dir() + "/";
    Env env;
    // Points inside the temporary folder, so a game folder made by mistake would be found by the
    // check below.
    env.set("XDG_DATA_HOME", (dir + "share").c_str());
    EXPECT_FALSE(uses_game_folder(dir));
    EXPECT_EQ(working_directory_for(dir), dir);
    EXPECT_FALSE(file_exists(dir + "share")) << "no game folder made";
    test_support::remove_tree(dir);
}

TEST(GameFolder, TheInstalledProgramWorksInAGameFolderItMakes) {
    Installed installed;
    // A new, empty home: .local, share and pellorix must all be made on the way.
    std::string home = temp_dir();
    Env env;
    env.set("XDG_DATA_HOME", nullptr);
    env.set("HOME", home.c_str());
    EXPECT_TRUE(uses_game_folder(installed.program_dir));
    std::string folder = home + "/.local/share/pellorix";
    EXPECT_EQ(working_directory_for(installed.program_dir), folder);
    ASSERT_TRUE(is_dir(folder));
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the player's alone";
    // The link names where the data really is.
    char real[PATH_MAX];
    // The program's own data entry is itself a link, so the expected target is the fully resolved
    // path and not the path through the program folder.
    ASSERT_NE(realpath(installed.data.c_str(), real), nullptr);
    EXPECT_EQ(link_of(folder + "/data"), real);
    // A second start finds it all in place.
    EXPECT_EQ(working_directory_for(installed.program_dir), folder);
    EXPECT_EQ(link_of(folder + "/data"), real);
    test_support::remove_tree(home);
}

TEST(GameFolder, AStaleDataLinkIsPointedAnewAndThePlayersOwnDataStays) {
    Installed installed;
    std::string data_home = temp_dir();
    std::string folder = data_home + "/pellorix";
    mkdir(folder.c_str(), 0700);
    // The target doesn't exist, as when the program was installed elsewhere before. A check that
    // follows links would take this entry for missing, though its name is in use.
    symlink("/nowhere/data", (folder + "/data").c_str());
    Env env;
    env.set("XDG_DATA_HOME", data_home.c_str());
    EXPECT_EQ(working_directory_for(installed.program_dir), folder);
    char real[PATH_MAX];
    ASSERT_NE(realpath(installed.data.c_str(), real), nullptr);
    EXPECT_EQ(link_of(folder + "/data"), real);

    // Now a real folder takes the place of the link; a start must neither replace it nor touch
    // what is in it.
    unlink((folder + "/data").c_str());
    mkdir((folder + "/data").c_str(), 0755);
    write_file(folder + "/data/menu.png", "the player's own");
    EXPECT_EQ(working_directory_for(installed.program_dir), folder);
    EXPECT_TRUE(is_dir(folder + "/data"));
    EXPECT_EQ(test_support::read_file(folder + "/data/menu.png"), "the player's own");
    test_support::remove_tree(data_home);
}

TEST(GameFolder, WhenItCantBeMadeTheProgramsFolderStaysAndStderrSaysWhy) {
    Installed installed;
    std::string dir = temp_dir();
    write_file(dir + "/file", "");  // a file where a folder would go
    Env env;
    // The path leads through a plain file, so making the folder fails whatever the user's rights.
    env.set("XDG_DATA_HOME", (dir + "/file/share").c_str());
    testing::internal::CaptureStderr();
    // The fallback is the program's folder just as it was passed in, with its closing slash.
    EXPECT_EQ(working_directory_for(installed.program_dir), installed.program_dir);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "pellorix: can't make the game folder " + dir + "/file/share/pellorix (Not a directory)\n");
    test_support::remove_tree(dir);
}
