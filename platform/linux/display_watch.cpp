#include "platform/host/display_watch.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The terminal's standard error, kept before the logs take its place.
int terminal_fd = -1;
std::string wayland_socket;

[[noreturn]] void display_gone(const std::string& what) {
    const std::string line = "pellorix: the display went away (" + what + "): the game ends\n";
    std::fputs(line.c_str(), stderr);
    if (terminal_fd >= 0) {
        ssize_t ignored = write(terminal_fd, line.data(), line.size());
        (void)ignored;
    }
    // Not exit: SDL's own clean-up would wait on the dead connection for good.
    // The logs, a recording and the sound file are flushed as they stand.
    std::fflush(nullptr);
    _exit(EXIT_FAILURE);
}

// Xlib's own handler calls exit, whose handlers end in SDL_Quit, which then
// spins on the dead connection.
int x_connection_lost(void*) {
    const char* display = std::getenv("DISPLAY");
    display_gone(std::string("the X server ") + (display ? display : "") + " ended");
}

// SDL 2 tells a lost Wayland connection as a request to quit, as the close
// button is.
int quit_filter(const SDL_Event* event) {
    if (event->type == SDL_QUIT && !compositor_listens(wayland_socket))
        display_gone("the Wayland compositor at " + wayland_socket + " ended");
    return 1;
}

void watch_x() {
    // SDL loaded Xlib as its video started; the handler is the process's.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    using Handler = int (*)(void*);
    auto set_handler = reinterpret_cast<Handler (*)(Handler)>(dlsym(xlib, "XSetIOErrorHandler"));
    if (set_handler) set_handler(x_connection_lost);
    dlclose(xlib);
}

void watch_wayland() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    std::string display = name && *name ? name : "wayland-0";
    if (display[0] == '/') {
        wayland_socket = display;
    } else {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime) return;
        wayland_socket = std::string(runtime) + "/" + display;
    }
    SDL_SetEventFilter(quit_filter);
}
}  // namespace

bool compositor_listens(const std::string& socket_path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socket_path.empty() || socket_path.size() >= sizeof address.sun_path) return true;
    std::memcpy(address.sun_path, socket_path.data(), socket_path.size());
    int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return true;
    bool listens = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return listens;
}

void watch_display() {
    if (terminal_fd < 0) terminal_fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    char name[64];
    if (!SDL_VideoDriverName(name, sizeof name)) return;
    if (strcasecmp(name, "x11") == 0) watch_x();
    if (strcasecmp(name, "wayland") == 0) watch_wayland();
}
