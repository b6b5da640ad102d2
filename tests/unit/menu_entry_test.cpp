// The portable tarball's menu entry (platform/portable/menu_entry.cpp): the
// Exec key's quoting, the entry made from the package's, and the files it
// writes and takes away. tests/portable/run.sh runs the tarball's own with
// desktop-file-validate and GLib's launcher.
#include "platform/portable/menu_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "tests/support/run_program.h"

using test_support::file_exists;
using test_support::list_tree;
using test_support::make_temp_dir;
using test_support::read_file;
using test_support::remove_tree;
using test_support::write_file;

namespace {
// Read once, before the tests run, from the source tree, so the tests follow the package's real
// entry. IsThePackagesStartingThisCopy asserts first that it isn't empty, since two empty texts
// would compare as equal.
const std::string package_entry = read_file(PELLORIX_SOURCE_DIR "/desktop/pellorix.desktop");

// The Exec key's value back to the one argument, as the desktop entry standard reads
// it: the string value's escapes first, then %%, then the quoted argument's.
std::string exec_path(const std::string& value) {
    std::string unescaped;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            char c = value[++i];
            unescaped += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        } else {
            unescaped += value[i];
        }
    }
    std::string fields;
    for (size_t i = 0; i < unescaped.size(); ++i) {
        // After the last character, unescaped[i + 1] is the string's closing '\0', so a lone % at
        // the very end fails the check as well.
        if (unescaped[i] == '%') {
            EXPECT_EQ(unescaped[i + 1], '%') << "a field code in " << value;
            ++i;
        }
        fields += unescaped[i];
    }
    EXPECT_TRUE(fields.size() >= 2 && fields.front() == '"' && fields.back() == '"') << value;
    std::string path;
    // Third pass, between the outer quotes only. For the path /a\b the entry holds four
    // backslashes: the first pass leaves two, this one leaves one. Writing the bound as i + 1
    // keeps it from wrapping round when fields is empty.
    for (size_t i = 1; i + 1 < fields.size(); ++i) {
        char c = fields[i];
        if (c == '\\') {
            c = fields[++i];
            EXPECT_TRUE(c == '"' || c == '`' || c == '$' || c == '\\') << "\\" << c << " in " << value;
        } else {
            EXPECT_TRUE(c != '"' && c != '`' && c != '$') << c << " unescaped in " << value;
        }
        path += c;
    }
    return path;
}

// Finds the key by the newline before it and the = after it, so Exec is not found inside TryExec;
// a key on the very first line is not found either. An absent key and an empty one both give "".
std::string key(const std::string& entry, const std::string& name) {
    size_t at = entry.find("\n" + name + "=");
    if (at == std::string::npos) return "";
    // Steps over the newline, the name and the =. In "[Desktop Entry]\nExec=a\n" the newline is at
    // 15, and 15 + 4 + 2 = 21 is where "a" stands. Without a closing newline the substr runs to
    // the end of the text.
    at += name.size() + 2;
    return entry.substr(at, entry.find('\n', at) - at);
}

// Gives each test a temporary folder of its own, with the icons to copy already in it. The data
// folder is only named, not made, so a test can tell from its absence that nothing was written.
struct MenuFolders : ::testing::Test {
    // The order matters: data_home and icons are built from top, which has to be initialised
    // before them.
    std::string top = make_temp_dir(), data_home = top + "/share", icons = top + "/icons";
    void SetUp() override {
        // With an empty top the paths below would be /share and /icons at the root; a fatal
        // failure here keeps the test's body from running.
        ASSERT_FALSE(top.empty());
        mkdir(icons.c_str(), 0755);
        // Each icon's content names its size, so a copy put under the wrong size shows.
        for (int size : menu_icon_sizes)
            write_file(icons + "/pellorix-" + std::to_string(size) + ".png", "icon " + std::to_string(size));
    }
    void TearDown() override { remove_tree(top); }
};
}  // namespace

TEST(ExecArgument, QuotesAndEscapesAsTheDesktopEntryStandardAsks) {
    // A path is quoted even when nothing in it calls for quotes.
    EXPECT_EQ(exec_argument("/opt/Pellorix/pellorix"), "\"/opt/Pellorix/pellorix\"");
    EXPECT_EQ(exec_argument("/a b/pellorix"), "\"/a b/pellorix\"");
    // One quote becomes three characters: the quoted argument puts a backslash before it, and the
    // string value doubles that backslash. The dollar and the backtick go the same way.
    EXPECT_EQ(exec_argument("/a\"b"), "\"/a\\\\\"b\"");
    EXPECT_EQ(exec_argument("/a$b"), "\"/a\\\\$b\"");
    EXPECT_EQ(exec_argument("/a`b"), "\"/a\\\\`b\"");
    // A backslash goes through both steps and ends as four: doubled for the quoted argument, then
    // each of the two doubled for the string value.
    EXPECT_EQ(exec_argument("/a\\b"), "\"/a\\\\\\\\b\"");
    // A single % would begin a field code, so it is doubled; backslashes play no part in it.
    EXPECT_EQ(exec_argument("/100%/x"), "\"/100%%/x\"");
}

TEST(ExecArgument, ReadsBackAsThePathWhateverItHolds) {
    // The last path sets runs of backslashes, dollars and percents side by side, with %s and %f
    // that look like field codes, so escaping in the wrong order or escaping twice changes what is
    // read back. Paths with a % belong here although unwritable_in_entry turns them down:
    // exec_argument has to be right for them by itself.
    for (std::string path : {"/home/me/Games/Pellorix/pellorix", "/media/SD card/Pellorix/pellorix",
                             "/x/Odd \"games\" $HOME `x` 100% back\\slash ;&|<>*?#~ (\xc3\xa9t\xc3\xa9) it's/pellorix",
                             "/x/\\\\\\\"$$%%%s%f/pellorix"})
        EXPECT_EQ(exec_path(exec_argument(path)), path);
}

TEST(UnwritableInEntry, RefusesWhatNoKeyCanHold) {
    // An empty answer means the path can be written; otherwise the answer is the reason, which
    // add_to_menu puts into its own message.
    EXPECT_EQ(unwritable_in_entry("/opt/Pellorix/pellorix"), "");
    // Characters of two, three and four bytes in UTF-8, all well formed.
    EXPECT_EQ(unwritable_in_entry("/home/j\xc3\xbcrgen/\xe6\xb8\xb8\xe6\x88\xb2/\xf0\x9f\x8e\xae/pellorix"), "");
    // A newline would end the key's line in the entry. Tab and 0x7f are refused with the same
    // words.
    EXPECT_EQ(unwritable_in_entry("/a\nb/pellorix"), "its name holds a control character");
    EXPECT_EQ(unwritable_in_entry("/a\tb/pellorix"), "its name holds a control character");
    EXPECT_EQ(unwritable_in_entry("/a\x7f/pellorix"), "its name holds a control character");
    EXPECT_EQ(unwritable_in_entry("/100% games/pellorix"), "its name holds a %, which GNOME's menu can't start it from");
    // In turn: a Latin-1 byte alone, a lead byte with no continuation, a slash encoded in two
    // bytes where one is enough, a surrogate half, a code point beyond U+10FFFF, a byte that UTF-8
    // never uses, and a three-byte character cut short by the end of the path.
    for (std::string bad : {"/caf\xe9/pellorix", "/\xc3/pellorix", "/\xc0\xaf/pellorix", "/\xed\xa0\x80/pellorix",
                            "/\xf4\x90\x80\x80/pellorix", "/\xff/pellorix", "/end\xe2\x82"})
        EXPECT_EQ(unwritable_in_entry(bad), "its name is not UTF-8 text") << bad;
}

TEST(TarballEntry, IsThePackagesStartingThisCopy) {
    ASSERT_FALSE(package_entry.empty());
    std::string entry = tarball_entry(package_entry, "/media/SD card/Pellorix/pellorix");
    // The same path in two forms: Exec holds a command line and needs the quotes, TryExec holds a
    // bare path and must not have them.
    EXPECT_EQ(key(entry, "Exec"), "\"/media/SD card/Pellorix/pellorix\"");
    EXPECT_EQ(key(entry, "TryExec"), "/media/SD card/Pellorix/pellorix");
    EXPECT_EQ(key(entry, "Icon"), "pellorix");
    EXPECT_EQ(key(entry, "Name"), "Pellorix");
    // The mark has to be a whole line of its own, so it is looked for with a newline on either
    // side.
    EXPECT_NE(entry.find(std::string("\n") + tarball_entry_key + "\n"), std::string::npos);
    // A backslash in TryExec, a plain string, is doubled and nothing more.
    EXPECT_EQ(key(tarball_entry(package_entry, "/a\\b $c/pellorix"), "TryExec"), "/a\\\\b $c/pellorix");
    // Every other line is the package's, in its order.
    std::string rest;
    // Walks the text line by line, stepping past each newline; the entry is expected to end in
    // one.
    for (size_t at = 0, end; at < entry.size(); at = end + 1) {
        end = entry.find('\n', at);
        std::string line = entry.substr(at, end - at);
        // rfind with position 0 looks only at the line's start and gives 0, which is false, when
        // the line begins so. A line is therefore kept when it begins with none of the three keys
        // and isn't the mark itself.
        if (line.rfind("Exec=", 0) && line.rfind("TryExec=", 0) && line != tarball_entry_key &&
            line.rfind(tarball_icons_key, 0))
            rest += line + "\n";
    }
    std::string package_rest;
    for (size_t at = 0, end; at < package_entry.size(); at = end + 1) {
        end = package_entry.find('\n', at);
        std::string line = package_entry.substr(at, end - at);
        // Only Exec is dropped on this side. If the package's entry gained a TryExec of its own,
        // it would be kept here but not in rest, and the comparison would fail.
        if (line.rfind("Exec=", 0)) package_rest += line + "\n";
    }
    EXPECT_EQ(rest, package_rest);
}

TEST_F(MenuFolders, AddWritesTheEntryAndIconsAndRemoveTakesThemAll) {
    std::string message;
    ASSERT_TRUE(add_to_menu(data_home, "/opt/Pellorix/pellorix", icons, package_entry, message)) << message;
    // Only the beginning of the message is fixed here: rfind at position 0 gives 0 when the
    // message starts with this text, whatever follows it.
    EXPECT_EQ(message.rfind("Pellorix is in the desktop's menu: " + data_home + "/applications/pellorix.desktop starts "
                            "/opt/Pellorix/pellorix",
                            0),
              0u)
        << message;
    EXPECT_EQ(read_file(menu_entry_file(data_home)), tarball_entry(package_entry, "/opt/Pellorix/pellorix"));
    for (int size : menu_icon_sizes)
        EXPECT_EQ(read_file(menu_icon_file(data_home, size)), "icon " + std::to_string(size));
    struct stat st;
    ASSERT_EQ(stat(data_home.c_str(), &st), 0);
    // The mask leaves the permission bits and drops the file type that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "a data folder made for the player alone";

    // Again, from another place: the one entry now starts that.
    ASSERT_TRUE(add_to_menu(data_home, "/media/sd/Pellorix/pellorix", icons, package_entry, message)) << message;
    EXPECT_EQ(key(read_file(menu_entry_file(data_home)), "TryExec"), "/media/sd/Pellorix/pellorix");
    // The sixteen are applications and the entry in it, icons and hicolor, and for each of the
    // four sizes its folder, the apps folder in that and the icon: 2 + 2 + 4 x 3. A temporary file
    // left behind would make it seventeen.
    EXPECT_EQ(list_tree(data_home).size(), 16u) << "2 + 4 x 3 folders and files, no leftovers";

    ASSERT_TRUE(remove_from_menu(data_home, message)) << message;
    EXPECT_EQ(message.find("Pellorix is out of the desktop's menu: took away\n  " + menu_entry_file(data_home)), 0u)
        << message;
    // front() runs only when the check fails, so it isn't called on an empty list. list_tree
    // doesn't name data_home itself, so this says nothing of whether that folder is still there.
    EXPECT_TRUE(list_tree(data_home).empty()) << "left: " << list_tree(data_home).front();
    // Removing what isn't there counts as success, with a message that says so.
    ASSERT_TRUE(remove_from_menu(data_home, message)) << message;
    EXPECT_EQ(message, "Pellorix was not in the desktop's menu (there is no " + menu_entry_file(data_home) +
                           "): nothing to take away.");
}

TEST_F(MenuFolders, RemoveLeavesTheFoldersOthersUse) {
    std::string message;
    ASSERT_TRUE(add_to_menu(data_home, "/opt/Pellorix/pellorix", icons, package_entry, message)) << message;
    // One foreign file in applications and one in the 64x64 icons hold those folders and the ones
    // above them in place.
    write_file(data_home + "/applications/other.desktop", "[Desktop Entry]\n");
    write_file(data_home + "/icons/hicolor/64x64/apps/other.png", "other");
    ASSERT_TRUE(remove_from_menu(data_home, message)) << message;
    // The folders of the other three sizes, empty once our icons are gone, must not be in the
    // list. The comparison also holds list_tree to its order.
    EXPECT_EQ(list_tree(data_home),
              (std::vector<std::string>{"applications", "applications/other.desktop", "icons", "icons/hicolor",
                                        "icons/hicolor/64x64", "icons/hicolor/64x64/apps",
                                        "icons/hicolor/64x64/apps/other.png"}));
}

TEST_F(MenuFolders, AnEntryOfAnothersStays) {
    // An entry under our file name but without the tarball's mark, which is what tells ours from
    // another's.
    std::string message, mine = "[Desktop Entry]\nType=Application\nName=Mine\nExec=mine\n";
    mkdir(data_home.c_str(), 0700);
    mkdir((data_home + "/applications").c_str(), 0755);
    write_file(menu_entry_file(data_home), mine);
    EXPECT_FALSE(add_to_menu(data_home, "/opt/Pellorix/pellorix", icons, package_entry, message));
    EXPECT_EQ(message, menu_entry_file(data_home) +
                           " is not a Pellorix tarball's entry: it is left as it is (remove it first to put this "
                           "copy there)");
    EXPECT_FALSE(remove_from_menu(data_home, message));
    EXPECT_EQ(read_file(menu_entry_file(data_home)), mine);
    // The refusal has to come before any icon is copied, or icons would be left with no entry to
    // account for them.
    EXPECT_FALSE(file_exists(data_home + "/icons"));
}

TEST_F(MenuFolders, WritesNothingForANameNoEntryHolds) {
    std::string message;
    EXPECT_FALSE(add_to_menu(data_home, "/caf\xe9/Pellorix/pellorix", icons, package_entry, message));
    EXPECT_EQ(message, "can't put /caf\xe9/Pellorix/pellorix in the menu: its name is not UTF-8 text; move the "
                       "Pellorix folder to a plainer name");
    // The name is checked before any folder is made, so even the data folder is absent.
    EXPECT_FALSE(file_exists(data_home));
}

TEST_F(MenuFolders, WritesNothingForAPathNotWhole) {
    std::string message;
    // A path that doesn't begin with a slash is taken as a failure to find the program's own
    // place, and the message speaks of that rather than of the name.
    EXPECT_FALSE(add_to_menu(data_home, "Pellorix/pellorix", icons, package_entry, message));
    EXPECT_EQ(message, "can't tell where this copy lies (is /proc there?): nothing was put in the menu");
    EXPECT_FALSE(file_exists(data_home));
}

TEST_F(MenuFolders, WritesNothingWithoutTheIcons) {
    std::string message;
    remove_tree(icons);
    EXPECT_FALSE(add_to_menu(data_home, "/opt/Pellorix/pellorix", icons, package_entry, message));
    // All the icons are gone, yet the message names just the one for size 32.
    EXPECT_EQ(message, "can't read the icon " + icons +
                           "/pellorix-32.png (no such file); keep the icons folder beside the program");
    // The icons have to be read before the data folder is made, or a failed command would leave
    // folders behind.
    EXPECT_FALSE(file_exists(data_home));
}

TEST_F(MenuFolders, MakesTheDataFolderAndThoseAboveIt) {
    // Of this path only top exists, so home, .local and share all have to be made.
    std::string message, deep = top + "/home/.local/share";
    ASSERT_TRUE(add_to_menu(deep, "/opt/Pellorix/pellorix", icons, package_entry, message)) << message;
    EXPECT_TRUE(file_exists(menu_entry_file(deep)));
    struct stat st;
    ASSERT_EQ(stat((top + "/home/.local").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((deep + "/applications").c_str(), &st), 0);
    // The folders above and the data folder are private; those made inside it have the usual mode.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

// An icon of the player's own, under the name ours would take: neither
// written over by --add-to-menu nor taken away by --remove-from-menu.
TEST_F(MenuFolders, AnIconOfThePlayersOwnIsNeitherWrittenOverNorTakenAway) {
    std::string message;
    const std::string own = menu_icon_file(data_home, 64);
    // The part before the last slash is the apps folder, and -p makes the whole chain down to it,
    // since data_home doesn't exist yet.
    ASSERT_EQ(system(("mkdir -p '" + own.substr(0, own.rfind('/')) + "'").c_str()), 0);
    write_file(own, "the player's icon");
    // With no entry of ours there is nothing of ours to take away.
    ASSERT_TRUE(remove_from_menu(data_home, message)) << message;
    EXPECT_EQ(read_file(own), "the player's icon");
    EXPECT_EQ(message.find("took away"), std::string::npos) << message;

    ASSERT_TRUE(add_to_menu(data_home, "/opt/Pellorix/pellorix", icons, package_entry, message)) << message;
    EXPECT_EQ(read_file(own), "the player's icon");
    EXPECT_NE(message.find("not Pellorix's own, and are left as they are:\n  " + own), std::string::npos) << message;
    // The entry records the sizes that were copied. 64 is missing because the player's file
    // already stood there, and this record tells our icons from the player's later on.
    EXPECT_EQ(key(read_file(menu_entry_file(data_home)), tarball_icons_key), "32;128;256");
    EXPECT_EQ(read_file(menu_icon_file(data_home, 32)), "icon 32");
    // Added again, the player's still stays; ours are written anew.
    ASSERT_TRUE(add_to_menu(data_home, "/opt/Pellorix/pellorix", icons, package_entry, message)) << message;
    EXPECT_EQ(read_file(own), "the player's icon");

    ASSERT_TRUE(remove_from_menu(data_home, message)) << message;
    EXPECT_EQ(read_file(own), "the player's icon");
    EXPECT_FALSE(file_exists(menu_icon_file(data_home, 32)));
    EXPECT_FALSE(file_exists(menu_entry_file(data_home)));
    // The removal has no cause to mention a file that was never ours.
    EXPECT_EQ(message.find(own), std::string::npos) << message;
}

// A link planted where a temporary file might go, and a FIFO in place of
// the entry or of an icon: nothing is written through the one, neither
// command waits on the other.
TEST_F(MenuFolders, PlantedLinksAndFifosAreNeitherFollowedNorWaitedOn) {
    std::string message;
    ASSERT_EQ(system(("mkdir -p '" + data_home + "/applications'").c_str()), 0);
    const std::string entry = menu_entry_file(data_home);
    write_file(top + "/victim", "the victim's");
    // The second name carries this process's id, which fits because add_to_menu runs in the test's
    // own process.
    for (const std::string& planted : {entry + ".new", entry + ".new-" + std::to_string(getpid()) + "-0"})
        ASSERT_EQ(symlink((top + "/victim").c_str(), planted.c_str()), 0);
    ASSERT_TRUE(add_to_menu(data_home, "/opt/Pellorix/pellorix", icons, package_entry, message)) << message;
    // A write through either link would have changed this file.
    EXPECT_EQ(read_file(top + "/victim"), "the victim's");
    EXPECT_EQ(read_file(entry), tarball_entry(package_entry, "/opt/Pellorix/pellorix"));
    ASSERT_TRUE(remove_from_menu(data_home, message)) << message;

    // With -p this succeeds whether or not the removal left the folder standing.
    ASSERT_EQ(system(("mkdir -p '" + data_home + "/applications'").c_str()), 0);
    // Opening a FIFO to read normally blocks until a writer comes, so a command that simply opened
    // the entry would hang the test rather than fail it.
    ASSERT_EQ(mkfifo(entry.c_str(), 0644), 0);
    EXPECT_FALSE(add_to_menu(data_home, "/opt/Pellorix/pellorix", icons, package_entry, message));
    EXPECT_EQ(message, entry + " is not a Pellorix tarball's entry: it is left as it is (remove it first to put this "
                               "copy there)");
    EXPECT_FALSE(remove_from_menu(data_home, message));
    struct stat st;
    ASSERT_EQ(lstat(entry.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it is";
    // With the FIFO still there, the next add_to_menu would be refused over the entry and never
    // get as far as reporting the icon.
    unlink(entry.c_str());

    // The icons to copy, one of them a FIFO.
    unlink((icons + "/pellorix-64.png").c_str());
    // Size 32 is still a plain file, so the message has to name 64, and give a reason other than
    // the one for a missing icon.
    ASSERT_EQ(mkfifo((icons + "/pellorix-64.png").c_str(), 0644), 0);
    EXPECT_FALSE(add_to_menu(data_home, "/opt/Pellorix/pellorix", icons, package_entry, message));
    EXPECT_EQ(message, "can't read the icon " + icons +
                           "/pellorix-64.png (not a file); keep the icons folder beside the program");
}
