// The Debian package that cpack builds: its files, its fields, Debian's own
// checks on it, and the installed program played from its files by a user
// who can't write the program's folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

using namespace test_support;

namespace {
// Runs a shell command; its output (stdout and stderr) and exit status.
struct Command {
    // Stays -1 when popen can't start a shell, so a check for status 0 fails instead of passing on
    // empty output.
    int status = -1;
    std::string output;
};
// The redirection is added after the whole command text, so in a list or pipeline it holds for the
// last command alone. Arguments reach the shell as they stand: paths go through shell_quoted
// first.
Command run_shell(const std::string& command) {
    Command c;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return c;
    char block[4096];
    // Reads to the end of the pipe before pclose: a command with more output than the pipe holds
    // would otherwise be cut off by the closing.
    for (size_t n; (n = fread(block, 1, sizeof block, p)) > 0;) c.output.append(block, n);
    int status = pclose(p);
    // A shell ended by a signal has no exit status of its own; 128 keeps it from being taken for
    // success.
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return c;
}

// Spaces and dollar signs reach the command unchanged. The string must hold no single quote
// itself, as that would end the quoting early.
std::string shell_quoted(const std::string& s) { return "'" + s + "'"; }

std::string deb_path() {
    std::string arch = run_shell("dpkg --print-architecture").output;
    // dpkg ends its answer with a line break, which would otherwise land in the middle of the file
    // name: "amd64\n" becomes "amd64". On empty output find_last_not_of gives npos, and npos + 1
    // wraps to 0, so erase has nothing to remove and is still valid.
    arch.erase(arch.find_last_not_of("\n") + 1);
    return std::string(PELLORIX_BUILD_DIR) + "/pellorix_" PELLORIX_VERSION "_" + arch + ".deb";
}

// The package's files as dpkg-deb lists them: path (without "./") to the
// link's target, or "" for a file or folder.
std::vector<std::pair<std::string, std::string>> contents() {
    std::vector<std::pair<std::string, std::string>> files;
    std::istringstream in(run_shell("dpkg-deb --contents " + shell_quoted(deb_path())).output);
    for (std::string line; std::getline(in, line);) {
        // Mode, owner, size and date come before the path, so the first " ./" marks where it
        // starts; the three characters are skipped, and " ./usr/games/pellorix" gives
        // "usr/games/pellorix". Lines without the mark, such as an error message, are passed over.
        size_t at = line.find(" ./");
        if (at == std::string::npos) continue;
        std::string path = line.substr(at + 3), target;
        // The target has to be taken before path is cut at the arrow, since both come from the
        // same string.
        if (size_t arrow = path.find(" -> "); arrow != std::string::npos) {
            target = path.substr(arrow + 4);
            path = path.substr(0, arrow);
        }
        // Only folders end in a slash here. A link to a folder doesn't, so
        // usr/lib/games/pellorix/data stays in the list with its target.
        if (!path.empty() && path.back() == '/') continue;  // folders
        files.push_back({path, target});
    }
    return files;
}

// The package unpacked into a folder any user can read, gone with the object.
struct Unpacked {
    // Owned by this object alone: a copy's destructor would remove the same folder a second time,
    // so it is not to be copied.
    std::string root = make_temp_dir();
    // A constructor can't use gtest's ASSERT macros, so the outcome is kept in ok for the test to
    // assert before it relies on the files.
    Unpacked() { ok = run_shell("dpkg-deb -x " + shell_quoted(deb_path()) + " " + shell_quoted(root)).status == 0; }
    ~Unpacked() { remove_tree(root); }
    std::string path(const std::string& p) const { return root + "/usr/" + p; }
    bool ok = false;
};

class Package : public ::testing::Test {
    // A fatal failure in SetUp makes gtest skip the test's body, so a package that was not built
    // gives this one message per test, not a string of failed commands.
    void SetUp() override { ASSERT_TRUE(file_exists(deb_path())) << deb_path() << " was not built"; }
};
}  // namespace

TEST_F(Package, ItsFileListHoldsEveryFile) {
    // Link targets are relative to the link's own folder: from usr/games,
    // "../lib/games/pellorix/pellorix" is usr/lib/games/pellorix/pellorix. They therefore also
    // hold inside an unpacked copy, which the test that plays the program starts through
    // usr/games/pellorix.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"usr/games/pellorix", "../lib/games/pellorix/pellorix"},
        {"usr/lib/games/pellorix/pellorix", ""},
        {"usr/lib/games/pellorix/data", "../../../share/games/pellorix"},
        {"usr/lib/games/pellorix/installed", ""},
        {"usr/share/applications/pellorix.desktop", ""},
        {"usr/share/icons/hicolor/32x32/apps/pellorix.png", ""},
        {"usr/share/icons/hicolor/64x64/apps/pellorix.png", ""},
        {"usr/share/icons/hicolor/128x128/apps/pellorix.png", ""},
        {"usr/share/icons/hicolor/256x256/apps/pellorix.png", ""},
        {"usr/share/metainfo/" PELLORIX_APPSTREAM_ID ".metainfo.xml", ""},
        {"usr/share/man/man6/pellorix.6.gz", ""},
        {"usr/share/doc/pellorix/copyright", ""},
        {"usr/share/doc/pellorix/changelog.gz", ""},
    };
    std::string data = std::string(PELLORIX_SOURCE_DIR) + "/data";
    for (const auto& file : list_tree(data)) {
        struct stat st;
        // list_tree names folders as well, while contents() drops them, so only regular files are
        // expected.
        if (stat((data + "/" + file).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            expected.push_back({"usr/share/games/pellorix/" + file, ""});
    }
    auto listed = contents();
    // Both lists are sorted because neither order matters; a missing, extra or doubled file, or a
    // changed link target, still makes them differ.
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
}

TEST_F(Package, ItsFieldsAndTheDependenciesDpkgShlibdepsFound) {
    auto field = [](const char* name) {
        std::string value = run_shell("dpkg-deb --field " + shell_quoted(deb_path()) + " " + name).output;
        return value.substr(0, value.find_last_not_of("\n") + 1);
    };
    EXPECT_EQ(field("Package"), "pellorix");
    EXPECT_EQ(field("Version"), PELLORIX_VERSION);
    EXPECT_EQ(field("Section"), "games");
    // Left with its line break, which is why one is added to the field below.
    std::string arch = run_shell("dpkg --print-architecture").output;
    EXPECT_EQ(field("Architecture") + "\n", arch);
    std::string depends = field("Depends");
    // The packages of the libraries the program links, each with the least
    // version its symbols need; under the names of Debian 12, or Debian 13's
    // for the 64-bit time_t rebuilds (t64).
    const std::vector<std::vector<std::string>> packages = {
        {"libc6"}, {"libsdl1.2debian"}, {"libsdl-mixer1.2"}, {"libsdl-image1.2"}, {"libpng16-16", "libpng16-16t64"}};
    for (const auto& names : packages) {
        bool found = false;
        // The " (>= " right after the name asks for a minimum version, and keeps "libpng16-16"
        // from matching "libpng16-16t64 (>= ...". One name of each group is enough.
        for (const std::string& name : names) found = found || depends.find(name + " (>= ") != std::string::npos;
        EXPECT_TRUE(found) << names.front() << " not in " << depends;
    }
}

TEST_F(Package, LintianFindsNoErrorOrWarning) {
    Command lintian = run_shell("lintian --fail-on error,warning " + shell_quoted(deb_path()));
    EXPECT_EQ(lintian.status, 0) << lintian.output;
    // A tag counts only at the start of a line: after a line break, or at the very start of the
    // output. rfind with position 0 looks nowhere else, so it gives 0 or npos.
    for (const char* tag : {"E: ", "W: "}) {
        EXPECT_EQ(lintian.output.find(std::string("\n") + tag), std::string::npos) << lintian.output;
        EXPECT_NE(lintian.output.rfind(tag, 0), 0u) << lintian.output;
    }
}

TEST_F(Package, TheMenuEntryAndTheAppStreamFileValidate) {
    Unpacked u;
    ASSERT_TRUE(u.ok);
    std::string desktop = u.path("share/applications/pellorix.desktop");
    Command validate = run_shell("desktop-file-validate " + shell_quoted(desktop));
    EXPECT_EQ(validate.status, 0) << validate.output;
    EXPECT_EQ(validate.output, "");
    std::string entry = read_file(desktop);
    // The line breaks on both sides make each a whole line: "TryExec=pellorix" or "Exec=pellorix
    // --help" would not do.
    for (const char* line : {"\nCategories=Game;ArcadeGame;\n", "\nExec=pellorix\n", "\nIcon=pellorix\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;

    std::string metainfo = u.path("share/metainfo/" PELLORIX_APPSTREAM_ID ".metainfo.xml");
    Command appstream = run_shell("appstreamcli validate --no-net " + shell_quoted(metainfo));
    EXPECT_EQ(appstream.status, 0) << appstream.output;
    std::string xml = read_file(metainfo);
    EXPECT_NE(xml.find("<launchable type=\"desktop-id\">pellorix.desktop</launchable>"), std::string::npos);
    EXPECT_NE(xml.find("<screenshot type=\"default\">"), std::string::npos);
    // Takes the root that holds usr, not usr itself, so that the metainfo file is judged together
    // with the menu entry it launches.
    Command tree = run_shell("appstreamcli validate-tree --no-net " + shell_quoted(u.root));
    EXPECT_EQ(tree.status, 0) << tree.output;
}

TEST_F(Package, TheIconsAreTheGeneratorsAtTheirSizes) {
    Unpacked u;
    ASSERT_TRUE(u.ok);
    for (int size : {32, 64, 128, 256}) {
        std::string s = std::to_string(size);
        std::string installed = u.path("share/icons/hicolor/" + s + "x" + s + "/apps/pellorix.png");
        Image icon = read_png(installed);
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
        // Equal bytes, not just equal sizes: the 32 pixel icon must be
        // desktop/icons/pellorix-32.png unchanged.
        EXPECT_EQ(read_file(installed),
                  read_file(std::string(PELLORIX_SOURCE_DIR) + "/desktop/icons/pellorix-" + s + ".png"));
    }
}

TEST_F(Package, TheManualPageReadsWithoutWarnings) {
    Unpacked u;
    Command man = run_shell("MANWIDTH=80 man --warnings -l " + shell_quoted(u.path("share/man/man6/pellorix.6.gz")) +
                            " >/dev/null");
    EXPECT_EQ(man.status, 0) << man.output;
    EXPECT_EQ(man.output, "");
}

// From the package's files as dpkg-deb unpacks them: the install marker is
// among them, so the unpacked copy is an installed one.
TEST_F(Package, TheInstalledProgramPlaysAsAUserWhoCantWriteItsFolder) {
    Unpacked u;
    ASSERT_TRUE(u.ok);
    std::string harness = make_temp_dir(), seams = make_temp_dir(), home = make_temp_dir();
    bool as_root = geteuid() == 0;
    // Root could write the installed folder whatever its mode, so the program then runs as another
    // user, who must own the folders it writes: home, and seams for the trace.
    if (as_root) {
        ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(seams.c_str(), 65534, 65534), 0);
    }
    // Into a game, fire, a screenshot, SELECT; a script that got past SELECT would end with 3.
    write_file(seams + "/play.txt",
               "1 CROSS\n2 -\n1 CROSS\n30 - 255 128\n1 CROSS\n10 -\n1 UP\n5 -\n1 SELECT\nexit 3\n");
    // Taken before the run, to be compared with the same list after it.
    std::vector<std::string> before = list_tree(u.root);
    // Starting in home means that a file written by a relative path lands there too, where the
    // last loop finds it.
    ProgramRun run = run_in(
        harness, {.env = {"HOME=" + home, "XDG_DATA_HOME=", "XDG_CONFIG_HOME=",
                          "PELLORIX_CONTROLLER=" + seams + "/play.txt", "PELLORIX_TRACE=" + seams + "/trace.txt"},
                  .start_dir = home,
                  .program = u.path("games/pellorix"),
                  .as_nobody = as_root});
    EXPECT_EQ(run.status, 0) << run.terminal_err;
    EXPECT_EQ(run.terminal_err, "");

    std::string folder = home + "/.local/share/pellorix";
    std::vector<std::string> files = list_tree(folder);
    // Fatal, since the lines below index the list. They also count on list_tree giving the names
    // in sorted order, and on it not entering the data link.
    ASSERT_EQ(files.size(), 4u) << "expected data, the two logs and one screenshot";
    EXPECT_EQ(files[0], "data");
    EXPECT_EQ(files[1].rfind("screenshot.", 0), 0u) << files[1];
    EXPECT_EQ(read_png(folder + "/" + files[1]).width, 480);
    EXPECT_EQ(files[2], "stderr.txt");
    EXPECT_EQ(files[3], "stdout.txt");
    char target[PATH_MAX], data[PATH_MAX];
    // readlink adds no terminating zero, so the string below is built from the length n.
    ssize_t n = readlink((folder + "/data").c_str(), target, sizeof target - 1);
    ASSERT_GT(n, 0);
    // The link is expected to hold an absolute path with links already resolved, so the unpacked
    // folder's path is resolved the same way before they are compared.
    ASSERT_NE(realpath(u.path("share/games/pellorix").c_str(), data), nullptr);
    EXPECT_EQ(std::string(target, size_t(n)), data);
    struct stat st;
    ASSERT_EQ(stat((folder + "/stdout.txt").c_str(), &st), 0);
    // The log's owner shows which user the program really ran as.
    EXPECT_EQ(st.st_uid, as_root ? 65534u : geteuid());

    // Nothing anywhere else: not in the installed files, not elsewhere in the home folder.
    EXPECT_EQ(list_tree(u.root), before);
    for (const auto& p : list_tree(home))
        EXPECT_TRUE(p == ".local" || p == ".local/share" || p.rfind(".local/share/pellorix", 0) == 0) << p;
    // The unpacked package is not among these: u removes it when the test returns.
    for (const auto& dir : {harness, seams, home}) remove_tree(dir);
}
