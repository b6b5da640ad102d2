#include "platform/host/user_dirs.h"

#include <cstdlib>
#include <string>

namespace {
// With the system's backslashes turned round, as every path of the program is.
std::string folder_variable(const char* name) {
    const char* value = std::getenv(name);
    std::string folder = value ? value : "";
    for (char& c : folder)
        if (c == '\\') c = '/';
    return folder;
}
}  // namespace

std::string user_home() { return folder_variable("USERPROFILE"); }

// Windows keeps a program's data and its settings in the same roaming folder.
std::string user_data_home() { return folder_variable("APPDATA"); }

std::string user_config_home() { return folder_variable("APPDATA"); }
