// The portable tarball in the desktop's menu: a desktop entry that starts this
// copy where it lies, and the game's icons, under the player's data folder
// ($XDG_DATA_HOME, or ~/.local/share), as the XDG rules place them; and the
// same taken away again.
#pragma once
#include <iterator>
#include <string>
#include <vector>

// The package's desktop entry (desktop/pellorix.desktop), built into the
// tarball's program (portable.cmake).
extern const char package_desktop_entry[];

constexpr int menu_icon_sizes[] = {32, 64, 128, 256};
// The key that tells a tarball's entry from one the player wrote.
constexpr const char* tarball_entry_key = "X-Pellorix-Tarball=true";
// The key that lists the sizes of the icons the entry wrote, "32;64": those
// alone are taken away with it, or written over when it is written again.
constexpr const char* tarball_icons_key = "X-Pellorix-Tarball-Icons";

// DATA_HOME/applications/pellorix.desktop.
std::string menu_entry_file(const std::string& data_home);
// DATA_HOME/icons/hicolor/SIZExSIZE/apps/pellorix.png.
std::string menu_icon_file(const std::string& data_home, int size);

// Why a desktop entry can't name this file, in a few words; "" when it can.
// Its keys are UTF-8 text on one line each: no other bytes, no control
// characters; and GLib (GNOME's menu) can't start a program whose path holds
// a %.
std::string unwritable_in_entry(const std::string& path);
// The file as the one argument of an Exec key: quoted, with the escapes the
// desktop entry standard asks of a quoted argument (\" \` \$ \\), those
// of a string value on top (each \ doubled), and % written %%.
std::string exec_argument(const std::string& path);
// The package's entry made to start the program at program_path: its Exec
// key that file, a TryExec key that hides the entry once the file is gone,
// the tarball's key, and the icons it wrote.
std::string tarball_entry(const std::string& package_entry, const std::string& program_path,
                          const std::vector<int>& icons = {std::begin(menu_icon_sizes), std::end(menu_icon_sizes)});

// Writes the entry for program_path, made from package_entry, and the icons
// icons_dir/pellorix-SIZE.png under data_home, in place of a tarball's entry
// already there. Refuses an entry of another's, or anything but a regular
// file in its place; leaves an icon that no entry of ours wrote as it is,
// and says so. Returns whether it did; message says what it did or why not.
bool add_to_menu(const std::string& data_home, const std::string& program_path, const std::string& icons_dir,
                 const std::string& package_entry, std::string& message);
// Takes away a tarball's entry and the icons it lists, and the folders they
// leave empty. Refuses an entry of another's. Returns whether it did (nothing to
// take away is done too); message says what it did or why not.
bool remove_from_menu(const std::string& data_home, std::string& message);
