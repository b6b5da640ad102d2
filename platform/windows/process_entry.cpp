// The Windows program's entry: what Windows alone needs, then the console's
// runtime takes over, as on Linux.
#include <SDL.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console/runtime_entry.h"

namespace {
// A program of the windows subsystem starts with no standard streams; started
// from a console, --help and the option errors go to that console.
void attach_parent_console() {
    if (GetStdHandle(STD_ERROR_HANDLE) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

// SDL 1.2 names its keys only once its video has started, and keys.conf and
// --help need the names first: a start on the dummy driver leaves them. That
// driver only starts when SDL_VIDEODRIVER asks for it.
void name_keys() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    std::string driver = asked ? asked : "";
    _putenv_s("SDL_VIDEODRIVER", "dummy");
    if (SDL_VideoInit("dummy", 0) == 0) SDL_VideoQuit();
    _putenv_s("SDL_VIDEODRIVER", driver.c_str());
}
}  // namespace

int main(int argc, char** argv) {
    // Every file is written byte for byte as on Linux: no CR before each LF.
    *__p__fmode() = _O_BINARY;
    attach_parent_console();
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    name_keys();
    int status = console_runtime_entry(argc, argv);
    std::fflush(stdout);
    return status;
}
