/*
 * Finds the user's home, data and config folders. An absolute path in the XDG variable wins;
 * otherwise the usual folder under the home is taken, and the home comes from HOME or else from
 * the account's entry. "" means that no absolute path was found.
 */
#include "platform/host/user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {
// The rules say a relative path in these variables is to be ignored.
std::string absolute_variable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

std::string under_home(const char* variable, const char* fallback) {
    std::string dir = absolute_variable(variable);
    if (!dir.empty()) return dir;
    std::string home = user_home();
    return home.empty() ? "" : home + "/" + fallback;
}
}  // namespace

std::string user_home() {
    std::string home = absolute_variable("HOME");
    if (!home.empty()) return home;
    // getpwuid gives null for a user id without an account entry.
    const passwd* account = getpwuid(getuid());
    return account && account->pw_dir && account->pw_dir[0] == '/' ? account->pw_dir : "";
}

std::string user_data_home() { return under_home("XDG_DATA_HOME", ".local/share"); }

std::string user_config_home() { return under_home("XDG_CONFIG_HOME", ".config"); }
