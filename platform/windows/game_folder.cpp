/*
 * Chooses the folder the program works in and the one its log goes to: the program's own, or one
 * under the user's data home when the installed marker is present or no file can be made beside
 * the program. Both choices go through uses_game_folder, so they agree; the working directory also
 * gets its copy of data/. The rest words a fault in the data folder and shows a line to the
 * player. A program_dir that is not empty must end in a slash, since names are joined straight
 * onto it.
 */
#include "platform/host/game_folder.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/user_dirs.h"

namespace {
std::string error_text(DWORD error) {
    char text[256] = "";
    // Nothing is passed for inserts, so they must be ignored. On failure the text stays empty, and
    // so does the result.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, sizeof text,
                   nullptr);
    std::string s = text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '.')) s.pop_back();
    return s;
}

// A name already there counts as made, so later starts can go over the same folders again.
bool make_folder(const std::string& path) {
    return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// Like mkdir -p.
bool make_folders(const std::string& path) {
    // The search starts after the drive's root, as in "C:/". For "C:/a/b" it makes "C:/a", then
    // finds no further slash and makes the whole path.
    for (size_t slash = path.find('/', 3);; slash = path.find('/', slash + 1)) {
        if (!make_folder(path.substr(0, slash))) return false;
        if (slash == std::string::npos) return true;
    }
}

// Windows lets no ordinary account make links: the game folder gets a copy of
// the data, brought up to date at every start.
bool copy_tree(const std::string& from, const std::string& to) {
    if (!make_folder(to)) return false;
    WIN32_FIND_DATAA entry;
    HANDLE found = FindFirstFileA((from + "/*").c_str(), &entry);
    if (found == INVALID_HANDLE_VALUE) return false;
    bool copied = true;
    do {
        std::string name = entry.cFileName;
        if (name == "." || name == "..") continue;
        // The copy stands before "&& copied" so that it runs even after an earlier entry failed:
        // one bad file does not keep the others from being brought up to date.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            copied = copy_tree(from + "/" + name, to + "/" + name) && copied;
        else
            copied = CopyFileA((from + "/" + name).c_str(), (to + "/" + name).c_str(), FALSE) && copied;
    } while (FindNextFileA(found, &entry));
    FindClose(found);
    return copied;
}

// Whether a file can be made in the folder; the folder's read-only attribute
// says nothing about that on Windows.
bool can_write_in(const std::string& dir) {
    std::string probe = dir + "/.pellorix-write-test";
    // CREATE_NEW refuses a name already taken, so no existing file is overwritten, and closing the
    // handle deletes the probe.
    HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

// As the player's Explorer shows a path.
std::string shown_path(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string reason_text(DWORD error) {
    std::string reason = error_text(error);
    // The reason lands in brackets in the middle of a sentence, hence the small letter. The cast
    // keeps tolower defined for bytes above 127.
    if (!reason.empty()) reason[0] = char(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
}

// "" when the folder is there and its files can be listed.
std::string folder_fault(const std::string& folder) {
    DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? "no such folder" : reason_text(error);
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return "not a folder";
    WIN32_FIND_DATAA entry;
    // Attributes can be readable where listing is denied, so a listing is opened as well.
    HANDLE found = FindFirstFileA((folder + "/*").c_str(), &entry);
    if (found == INVALID_HANDLE_VALUE) return reason_text(GetLastError());
    FindClose(found);
    return "";
}
}  // namespace

const char* game_folder_rule() {
    return "%APPDATA%\\Pellorix, made on first start with a copy of data/,\n"
           "when the program's own folder can't be written";
}

std::string game_folder() {
    std::string data_home = user_data_home();
    return data_home.empty() ? "" : data_home + "/Pellorix";
}

bool uses_game_folder(const std::string& program_dir) {
    std::string dir = program_dir.empty() ? "." : program_dir;
    // The marker is looked for first: an installed program uses the game folder even when its own
    // can be written.
    if (GetFileAttributesA((dir + "/" + installed_marker).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    return !can_write_in(dir);
}

std::string data_folder_problem(const std::string& program_dir) {
    const std::string dir = program_dir.empty() ? "./" : program_dir;
    const std::string fault = folder_fault(dir + "data");
    if (fault.empty()) return "";
    const bool installed = GetFileAttributesA((dir + installed_marker).c_str()) != INVALID_FILE_ATTRIBUTES;
    return "pellorix: can't read the game's data in " + shown_path(dir + "data") + " (" + fault + "): " +
           (installed ? "install the game again" : "unpack the whole zip into a folder first, then start Pellorix.exe there");
}

std::string log_folder_for(const std::string& program_dir) {
    if (!uses_game_folder(program_dir)) return program_dir.empty() ? "./" : program_dir;
    std::string folder = game_folder();
    // An empty string means no folder could be named or made.
    return !folder.empty() && make_folders(folder) ? folder + "/" : "";
}

// Started from Explorer, the program has no terminal: the box is all the
// player sees. A test turns it off with PELLORIX_NO_MESSAGE_BOX.
void tell_player(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    const char* no_box = std::getenv("PELLORIX_NO_MESSAGE_BOX");
    if (no_box && *no_box) return;
    // Searching back from position 0 tests the start alone. "pellorix: can't read x" loses its 10
    // characters of prefix and shows as "Can't read x."
    std::string text = line.rfind("pellorix: ", 0) == 0 ? line.substr(10) : line;
    if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    MessageBoxA(nullptr, (text + ".").c_str(), "Pellorix", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

// Without a usable game folder this falls back to program_dir; a failed copy is only reported, and
// the game folder is still returned.
std::string working_directory_for(const std::string& program_dir) {
    if (!uses_game_folder(program_dir)) return program_dir;
    std::string folder = game_folder();
    if (folder.empty()) {
        std::fprintf(stderr, "pellorix: no game folder: APPDATA does not say where it goes\n");
        return program_dir;
    }
    if (!make_folders(folder)) {
        std::fprintf(stderr, "pellorix: can't make the game folder %s (%s)\n", folder.c_str(),
                     error_text(GetLastError()).c_str());
        return program_dir;
    }
    if (!copy_tree(program_dir + "data", folder + "/data"))
        std::fprintf(stderr, "pellorix: can't copy the game's data into %s/data (%s)\n", folder.c_str(),
                     error_text(GetLastError()).c_str());
    return folder;
}
