// The portable tarball's: the program is Pellorix/lib/pellorix, which the
// player starts through Pellorix/pellorix (platform/portable/launcher/), and
// --add-to-menu and --remove-from-menu.
#include "platform/host/edition.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/host/user_dirs.h"
#include "platform/portable/menu_entry.h"

namespace {
constexpr const char* add_command = "--add-to-menu";
constexpr const char* remove_command = "--remove-from-menu";

// The slash is kept, so a name can be added directly: "/x/lib/pellorix" gives "/x/lib/", and a
// bare "pellorix" gives "".
std::string folder_of(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

std::string data_home_said() {
    std::string data_home = user_data_home();
    return data_home.empty() ? "(unknown: neither HOME nor XDG_DATA_HOME is set)" : data_home;
}
}  // namespace

std::string player_program(const std::string& own_file) {
    // FOLDER/lib/pellorix is started by FOLDER/pellorix, and works as if it were that.
    std::string lib = folder_of(own_file);
    // "/lib/" is five characters, and cutting only four leaves the slash before it: "/x/lib/"
    // becomes "/x/", and the launcher "/x/pellorix". The size test comes first because a shorter
    // path would make the subtraction wrap around.
    if (lib.size() < 5 || lib.compare(lib.size() - 5, 5, "/lib/") != 0) return own_file;
    std::string launcher = lib.substr(0, lib.size() - 4) + "pellorix";
    return access(launcher.c_str(), X_OK) == 0 ? launcher : own_file;
}

const char* data_advice() { return "unpack the whole tarball and start Pellorix/pellorix in the folder it makes"; }

std::string edition_commands_help() {
    return "  --add-to-menu put this copy in the desktop's menu, started where it is:\n"
           "                its entry and icons go in " +
           data_home_said() +
           "\n"
           "                (applications/pellorix.desktop, icons/hicolor); again\n"
           "                after moving the folder\n"
           "  --remove-from-menu\n"
           "                take the entry and the icons away again\n";
}

// Returns -1 when neither command is among the arguments, otherwise an exit status: 0 when done, 1
// when it failed, 2 when the command was not given alone.
int run_edition_command(int argc, char** argv, const std::string& program_path) {
    const char* command = nullptr;
    // Every argument is looked at, not just the first, so that a command mixed with other options
    // is refused below by name. With both commands given, the last is the one named.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], add_command) == 0 || std::strcmp(argv[i], remove_command) == 0) command = argv[i];
    if (!command) return -1;
    if (argc != 2) {
        std::fprintf(stderr, "pellorix: %s is given alone; 'pellorix --help' lists the options\n", command);
        return 2;
    }
    std::string data_home = user_data_home();
    if (data_home.empty()) {
        std::fprintf(stderr, "pellorix: neither XDG_DATA_HOME nor HOME says where the menu's files go\n");
        return 1;
    }
    std::string message;
    // The icons are taken from beside program_path: "/x/pellorix" gives "/x/icons". Either call
    // leaves its sentence for the player in message, printed on standard output when it worked and
    // on standard error when it did not.
    bool done = std::strcmp(command, add_command) == 0
                    ? add_to_menu(data_home, program_path, folder_of(program_path) + "icons", package_desktop_entry,
                                  message)
                    : remove_from_menu(data_home, message);
    if (!done) {
        std::fprintf(stderr, "pellorix: %s\n", message.c_str());
        return 1;
    }
    std::printf("%s\n", message.c_str());
    return 0;
}
