/*
 * Decides where the game runs and keeps its logs, and words the reason when its data can't be
 * read. A program folder that holds the installed marker, or that can't be written to, sends both
 * to a per-user folder under the data home; otherwise they stay beside the program. Both routes
 * make that folder on demand, but only working_directory_for also links the program's data into
 * it. Nothing is remembered between calls, and errno carries the reason from the helpers to the
 * messages.
 */
#include "platform/host/game_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/edition.h"
#include "platform/host/user_dirs.h"

namespace {
// Like mkdir -p; new folders are the player's alone, as the XDG rules ask.
bool make_folders(const std::string& path) {
    // Starting at 1 skips the root slash, which would give an empty first part. "/a/b" makes "/a",
    // then finds no further slash, takes the whole path and stops after "/a/b".
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    // EEXIST is also what mkdir says of a plain file in the way, so the end of the path is looked
    // at again. ENOTDIR is set by hand because stat succeeded and left no reason for the caller to
    // print.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) errno = ENOTDIR;
    return S_ISDIR(st.st_mode);
}

std::string read_link(const std::string& path) {
    char target[PATH_MAX];
    // readlink ends its result with no zero byte, so one byte of the buffer is kept for it.
    ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n < 0) return "";
    target[n] = '\0';
    return target;
}

// The program's data, its links followed so that the game folder's link
// names where the files really are.
std::string installed_data(const std::string& program_dir) {
    std::string data = program_dir + "data";
    char real[PATH_MAX];
    return realpath(data.c_str(), real) ? real : data;
}

// A link left from an install elsewhere is pointed anew; anything else the
// player put there is theirs and stays.
bool link_data(const std::string& folder, const std::string& target) {
    std::string link = folder + "/data";
    struct stat st;
    // lstat looks at the link itself: stat would follow it, and a link whose target is gone would
    // seem not to be there.
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode) || read_link(link) == target) return true;
        if (unlink(link.c_str()) != 0) return false;
    }
    // EEXIST here means the name appeared after the check above, from a second start for instance,
    // and counts as linked.
    return symlink(target.c_str(), link.c_str()) == 0 || errno == EEXIST;
}

constexpr const char* installed_advice = "install the game again";

// The system's reason, as the rest of the line reads: "permission denied".
std::string reason_text(int error) {
    std::string reason = std::strerror(error);
    if (!reason.empty()) reason[0] = char(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
}

// "" when the folder is there and its files can be listed and read.
std::string folder_fault(const std::string& folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) return errno == ENOENT ? "no such folder" : reason_text(errno);
    if (!S_ISDIR(st.st_mode)) return "not a folder";
    // Listing a folder takes read permission and reaching the files in it takes search permission,
    // so both are asked for.
    if (access(folder.c_str(), R_OK | X_OK) != 0) return reason_text(errno);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return reason_text(errno);
    closedir(dir);
    return "";
}
}  // namespace

const char* game_folder_rule() {
    return "$XDG_DATA_HOME/pellorix or ~/.local/share/pellorix, made on first\n"
           "start, its data/ leading to the pictures and sounds";
}

std::string game_folder() {
    std::string data_home = user_data_home();
    return data_home.empty() ? "" : data_home + "/pellorix";
}

// An empty program_dir means the current folder. The marker is looked for first, so an installed
// copy uses the game folder even where its own folder can be written to.
bool uses_game_folder(const std::string& program_dir) {
    std::string dir = program_dir.empty() ? "." : program_dir;
    if (access((dir + "/" + installed_marker).c_str(), F_OK) == 0) return true;
    return access(dir.c_str(), W_OK) != 0;
}

std::string data_folder_problem(const std::string& program_dir) {
    const std::string folder = (program_dir.empty() ? "./" : program_dir) + "data";
    const std::string fault = folder_fault(folder);
    if (fault.empty()) return "";
    const bool installed = access(((program_dir.empty() ? "./" : program_dir) + installed_marker).c_str(), F_OK) == 0;
    return "pellorix: can't read the game's data in " + folder + " (" + fault +
           "): " + (installed ? installed_advice : data_advice());
}

// The result ends in a slash, ready for a file name, unlike game_folder's. "" means that the game
// folder is needed but has no place or can't be made.
std::string log_folder_for(const std::string& program_dir) {
    if (!uses_game_folder(program_dir)) return program_dir.empty() ? "./" : program_dir;
    std::string folder = game_folder();
    return !folder.empty() && make_folders(folder) ? folder + "/" : "";
}

void tell_player(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// Without a usable game folder the program's own is returned, after a line on standard error. A
// failed data link is only reported: the game folder is still the answer.
std::string working_directory_for(const std::string& program_dir) {
    if (!uses_game_folder(program_dir)) return program_dir;
    std::string folder = game_folder();
    if (folder.empty()) {
        std::fprintf(stderr, "pellorix: no game folder: neither XDG_DATA_HOME nor HOME says where it goes\n");
        return program_dir;
    }
    if (!make_folders(folder)) {
        std::fprintf(stderr, "pellorix: can't make the game folder %s (%s)\n", folder.c_str(), std::strerror(errno));
        return program_dir;
    }
    if (!link_data(folder, installed_data(program_dir))) {
        std::fprintf(stderr, "pellorix: can't link %s/data to the game's data (%s)\n", folder.c_str(),
                     std::strerror(errno));
    }
    return folder;
}
