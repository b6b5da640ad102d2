/*
 * Gives tests a real X server to work in, and checks what its windows show. missing_tools tells
 * whether a test can run at all; XSession then brings up the server, the connection and the window
 * manager in that order, and WindowRun runs the program on a thread beside the test. Captures go
 * from xwd through parse_xwd into an Image, which the unlike functions compare with the frame the
 * program saved. Xlib's calls are looked up at run time, so load must succeed before its other
 * methods are used, and load_keys before key or tap.
 */
#include "tests/support/x_display.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/symbols.h"

namespace test_support {

bool on_path(const std::string& program) {
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // For "/a:/b" the first round takes "/a" and moves start to 3; the second finds no colon,
    // takes the rest and ends the search. Empty entries are skipped.
    for (size_t start = 0;;) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

namespace {
// Starts a program in the background, its output thrown away.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        // Done in the child only, so the test's own environment stays as it was. putenv keeps the
        // pointer it is given, which holds because the strings live until execvp replaces the
        // process.
        for (const auto& kv : env) putenv(const_cast<char*>(kv.c_str()));
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when the program could not be started. _exit skips the exit handlers and
        // the buffered output copied from the test process; 127 is the status a shell gives for a
        // command not found.
        _exit(127);
    }
    return pid;
}

// The window manager's end: unused when built without Xlib's headers.
[[maybe_unused]] void stop(pid_t pid) {
    // A pid of -1 means nothing was started, and kill with -1 would signal every process the user
    // may signal.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Waiting leaves no zombie, and lets the caller remove files the process was using.
    waitpid(pid, nullptr, 0);
}
}  // namespace

int run_command(const std::vector<std::string>& args) {
    pid_t pid = spawn(args);
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal is reported as a shell would: signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string missing_tools(XNeeds needs) {
    std::vector<std::string> missing;
    if (!on_path("Xvfb")) missing.push_back("Xvfb (package xvfb)");
    if (!on_path("xwd")) missing.push_back("xwd (package x11-apps)");
    if (needs.window_manager && !on_path("openbox")) missing.push_back("openbox (package openbox)");
#ifdef HAVE_XLIB
    Xlib x;
    // The library is really loaded, not just looked for, so one that lacks a needed function
    // counts as missing too.
    if (!x.load()) missing.push_back("libX11.so.6 (package libx11-6)");
    if (needs.keys && !x.load_keys()) missing.push_back("libXtst.so.6 (package libxtst6)");
#else
    // Without the headers this entry is always added, so the list is never empty in such a build.
    missing.push_back("the Xlib headers when the tests were built (package libx11-dev)");
#endif
    std::string list;
    for (const auto& m : missing) list += (list.empty() ? "" : ", ") + m;
    return list;
}

#ifdef HAVE_XLIB
bool Xlib::load() {
    void* lib = dlopen("libX11.so.6", RTLD_NOW);
    // The chain stops at the first function not found and leaves the later pointers null, so
    // nothing may be called after a false result. The library is never closed, which keeps the
    // pointers valid.
    return lib && find_symbol(lib, "XOpenDisplay", open_display) && find_symbol(lib, "XCloseDisplay", close_display) &&
           find_symbol(lib, "XSetErrorHandler", set_error_handler) &&
           find_symbol(lib, "XDefaultRootWindow", default_root) && find_symbol(lib, "XQueryTree", query_tree) &&
           find_symbol(lib, "XFetchName", fetch_name) && find_symbol(lib, "XFree", free) &&
           find_symbol(lib, "XInternAtom", intern_atom) && find_symbol(lib, "XSendEvent", send_event) &&
           find_symbol(lib, "XSync", sync) && find_symbol(lib, "XGetWindowAttributes", get_window_attributes) &&
           find_symbol(lib, "XTranslateCoordinates", translate_coordinates) &&
           find_symbol(lib, "XSetInputFocus", set_input_focus) &&
           find_symbol(lib, "XStringToKeysym", string_to_keysym) &&
           find_symbol(lib, "XKeysymToKeycode", keysym_to_keycode) &&
           find_symbol(lib, "XGetWindowProperty", get_window_property) &&
           find_symbol(lib, "XCreateSimpleWindow", create_simple_window) &&
           find_symbol(lib, "XMapWindow", map_window) && find_symbol(lib, "XDestroyWindow", destroy_window) &&
           find_symbol(lib, "XResizeWindow", resize_window) && find_symbol(lib, "XGetInputFocus", get_input_focus);
}

bool Xlib::load_keys() {
    void* lib = dlopen("libXtst.so.6", RTLD_NOW);
    return lib && find_symbol(lib, "XTestFakeKeyEvent", fake_key_event);
}

Display* Xlib::open(const std::string& display) const {
    // The handler holds for the whole process, not just this connection. With it, a call on a
    // window that has gone fails by its return value.
    set_error_handler([](Display*, XErrorEvent*) { return 0; });
    return open_display(display.c_str());
}

Window Xlib::find_window(Display* d, const std::string& name) const {
    // Walks the window tree from the root with a list of windows still to visit, as a window
    // manager's frame puts the program's window one or more levels down.
    std::vector<Window> todo{default_root(d)};
    while (!todo.empty()) {
        Window w = todo.back();
        todo.pop_back();
        char* window_name = nullptr;
        if (fetch_name(d, w, &window_name) && window_name) {
            bool same = name == window_name;
            // Xlib allocated the name, so it is released before either way out.
            free(window_name);
            if (same) return w;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        // The window went away since it was listed; the search goes on with the others.
        if (!query_tree(d, w, &root, &parent, &children, &count)) continue;
        todo.insert(todo.end(), children, children + count);
        if (children) free(children);
    }
    return 0;
}

void Xlib::send_close(Display* d, Window w) const {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = intern_atom(d, "WM_PROTOCOLS", False);
    // Format 32 means the data is read as longs, which is why both values below go into data.l.
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(intern_atom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With no event mask, the server sends the event to the client that created the window.
    send_event(d, w, False, NoEventMask, &e);
    sync(d, False);
}

bool Xlib::has_property(Display* d, Window w, const char* name) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for a single 32-bit unit, since only the type matters: for a property that isn't there
    // the call still succeeds, with type None.
    if (get_window_property(d, w, intern_atom(d, name, False), 0, 1, False, AnyPropertyType, &type, &format, &count,
                            &after, &data) != Success)
        return false;
    if (data) free(data);
    return type != None;
}

bool Xlib::manages_windows(Display* d) const {
    Window root = default_root(d);
    // A new top-level window is a child of the root until the manager puts it in a frame, so any
    // other parent means it was taken in.
    auto framed = [&](Window probe) {
        Window r = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!query_tree(d, probe, &r, &parent, &children, &count)) return false;
        if (children) free(children);
        return parent != root;
    };
    // A window mapped while the manager is still starting may never be taken
    // in: each probe gets two seconds, then a new one is tried.
    for (int attempt = 0; attempt < 15; ++attempt) {
        Window probe = create_simple_window(d, root, 0, 0, 10, 10, 0, 0, 0);
        map_window(d, probe);
        sync(d, False);
        bool taken = wait_for([&] { return framed(probe); }, 2);
        // Destroyed whether or not it was taken in, so no probe is left on the screen. Fifteen
        // tries of two seconds make about 30 seconds at most.
        destroy_window(d, probe);
        sync(d, False);
        if (taken) return true;
    }
    return false;
}

Xlib::Geometry Xlib::geometry(Display* d, Window w) const {
    Geometry g;
    XWindowAttributes a;
    if (!get_window_attributes(d, w, &a)) return g;
    Window child = 0;
    // The position in the attributes is relative to the parent, which may be a frame, so the
    // window's own corner is translated to root coordinates. A window that is gone gives all
    // zeros.
    translate_coordinates(d, w, default_root(d), 0, 0, &g.x, &g.y, &child);
    g.width = a.width;
    g.height = a.height;
    return g;
}

bool Xlib::focus(Display* d, Window w) const {
    // A window manager may move the focus on its own, as when a window goes fullscreen.
    return wait_for(
        [&] {
            // Asked again on each try: a window not yet viewable makes the request fail, which the
            // handler set in open lets pass.
            set_input_focus(d, w, RevertToParent, CurrentTime);
            sync(d, False);
            // Leaves the manager time to take the focus back before it is read, so a focus held
            // only for a moment does not count.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            Window focused = 0;
            int revert = 0;
            get_input_focus(d, &focused, &revert);
            return focused == w;
        },
        10);
}

void Xlib::key(Display* d, const char* name, bool down) const {
    // Turns the name into a keysym and that into the keycode of this server's keyboard. The event
    // goes to whichever window has the keyboard, so focus comes first, and a press stays down
    // until its release is sent.
    KeyCode code = keysym_to_keycode(d, string_to_keysym(name));
    fake_key_event(d, code, down ? True : False, CurrentTime);
    sync(d, False);
}

void Xlib::tap(Display* d, const char* name) const {
    key(d, name, true);
    // Held over several of the program's samples, which come 60 a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    key(d, name, false);
}

// Each step needs the one before it, so the first failure sets problem_ and ends the setup.
// Callers must look at problem() before using d.
XSession::XSession(int width, int height, XNeeds needs) : server_(width, height) {
    if (!x.load() || (needs.keys && !x.load_keys())) {
        problem_ = "the X libraries did not load";
        return;
    }
    if (server_.display().empty()) {
        problem_ = "Xvfb did not start";
        return;
    }
    d = x.open(server_.display());
    if (!d) {
        problem_ = "no connection to " + server_.display();
        return;
    }
    if (!needs.window_manager) return;
    // Its settings and cache in a folder of its own, gone with the session.
    char home[] = "/tmp/pellorix-wm-XXXXXX";
    // mkdtemp writes the real name over the X's, so home has to be a writable array.
    if (mkdtemp(home)) wm_home_ = home;
    window_manager_ = spawn({"openbox", "--sm-disable"},
                            {"DISPLAY=" + server_.display(), "HOME=" + wm_home_, "XDG_CACHE_HOME=" + wm_home_,
                             "XDG_CONFIG_HOME=" + wm_home_, "XDG_DATA_HOME=" + wm_home_});
    // A window manager says so on the root window once it has the screen, and
    // is ready once it frames a window of the test's own.
    if (!wait_for([&] { return x.has_property(d, x.default_root(d), "_NET_SUPPORTING_WM_CHECK"); }) ||
        !x.manages_windows(d))
        problem_ = "openbox did not start";
}

XSession::~XSession() {
    // The connection closes while the server is still up: server_ is a member, so it goes only
    // after this body. The manager is stopped before its folder is removed, or it could still
    // write there.
    if (d) x.close_display(d);
    stop(window_manager_);
    if (!wm_home_.empty()) remove_tree(wm_home_);
}
#endif

namespace {
uint32_t be32(const std::string& raw, size_t at) {
    // Goes through uint8_t because char may be signed: a byte of 0x80 or more would otherwise fill
    // the upper bits with ones.
    auto b = [&](size_t i) { return uint32_t(uint8_t(raw[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

int shift_of(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++s;
    return s;
}
}  // namespace

Xwd parse_xwd(const std::string& raw) {
    Xwd x;
    auto refuse = [&](const char* why) {
        x.problem = why;
        return x;
    };
    constexpr size_t fields = 25;
    // Checked before any field is read, as be32 does no bounds check of its own.
    if (raw.size() < fields * 4) return refuse("short header");
    uint32_t h[fields];
    for (size_t i = 0; i < fields; ++i) h[i] = be32(raw, i * 4);
    const uint32_t header_size = h[0], version = h[1], format = h[2], width = h[4], height = h[5];
    const uint32_t byte_order = h[7], bits_per_pixel = h[11], bytes_per_line = h[12], visual_class = h[13];
    const uint32_t masks[3] = {h[14], h[15], h[16]};
    const uint32_t ncolors = h[19];
    if (version != 7) return refuse("not XWD version 7");
    if (format != 2 || bits_per_pixel != 32) return refuse("not a 32-bit ZPixmap");
    if (header_size < fields * 4 || raw.size() < header_size) return refuse("bad header size");
    // The window's name follows the fields, ended by a zero byte.
    const char* name = raw.c_str() + fields * 4;
    // Bounded by the header, so a name without its zero byte can't run on into the colour entries.
    x.window_name = std::string(name, strnlen(name, header_size - fields * 4));
    x.width = int(width);
    x.height = int(height);

    // Colour entries: pixel, red, green, blue (16 bits each), flags, pad.
    size_t colours_at = header_size, pixels_at = colours_at + size_t(ncolors) * 12;
    if (raw.size() < pixels_at + size_t(bytes_per_line) * height) return refuse("short pixel data");
    auto colour = [&](uint32_t index, int channel) {
        if (index >= ncolors) return 0u;
        // Entry 5, green (channel 1) lies at 5 * 12 + 4 + 2 = 66 bytes into the entries. An index
        // beyond the entries gives 0.
        size_t at = colours_at + size_t(index) * 12 + 4 + 2 * channel;
        return uint32_t(uint8_t(raw[at]));  // the high byte of the 16-bit value
    };
    constexpr uint32_t direct_color = 5;

    x.image.width = x.width;
    x.image.height = x.height;
    x.image.rgb.resize(size_t(width) * height * 3);
    const auto* pixels = reinterpret_cast<const uint8_t*>(raw.data()) + pixels_at;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t px = 0; px < width; ++px) {
            // Lines are stepped by bytes_per_line, which may be more than width * 4.
            const uint8_t* p = pixels + size_t(y) * bytes_per_line + px * 4;
            uint32_t v = byte_order == 0 ? uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24
                                         : uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | uint32_t(p[3]);
            for (int c = 0; c < 3; ++c) {
                // For the pixel 0x336699 and the green mask 0xff00 this gives 0x6600 >> 8 = 0x66.
                uint32_t value = (v & masks[c]) >> shift_of(masks[c]);
                // A direct-colour visual looks each channel up in the colour map.
                if (visual_class == direct_color) value = colour(value, c);
                x.image.rgb[(size_t(y) * width + px) * 3 + c] = uint8_t(value);
            }
        }
    return x;
}

Xwd capture_window(const std::string& display, unsigned long window, const std::string& file) {
    // A status other than 0 also covers xwd not being found, so an old capture left in file is not
    // read as a new one.
    if (run_command({"xwd", "-display", display, "-id", std::to_string(window), "-silent", "-out", file}) != 0) {
        Xwd failed;
        failed.problem = "xwd failed";
        return failed;
    }
    return parse_xwd(read_file(file));
}

namespace {
std::string at_text(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }
}  // namespace

int unlike_scaled(const Image& frame, const Image& window, int scale, std::string& first) {
    if (window.width != scale * frame.width || window.height != scale * frame.height) {
        first = "a window of another size";
        return frame.width * frame.height;
    }
    // Counts window pixels: at scale 2, a frame pixel wrong in all four of its copies adds 4. The
    // increment sits in the condition, so first is written only for the first fault.
    int wrong = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int px = 0; px < frame.width; ++px)
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (std::memcmp(frame.at(px, y), window.at(scale * px + dx, scale * y + dy), 3) != 0 && !wrong++)
                        first = "frame pixel " + at_text(px, y);
    return wrong;
}

Fit fit_frame(int screen_width, int screen_height) {
    constexpr int w = 480, h = 272;
    // Compares the two proportions by cross-multiplying, without rounding. On 1280x720, 348160 >
    // 345600, so the height decides: width 1270, with a bar of 5 pixels at the left. On 1024x768
    // the width decides: height 580, with a bar of 94 at the top.
    if (int64_t(screen_width) * h > int64_t(screen_height) * w) {
        int width = screen_height * w / h;
        return {(screen_width - width) / 2, 0, width, screen_height};
    }
    int height = screen_width * h / w;
    return {0, (screen_height - height) / 2, screen_width, height};
}

int unlike_fitted(const Image& frame, const Image& window, Fit fit, std::string& first) {
    int wrong = 0;
    auto fault = [&](int x, int y, const char* what) {
        if (!wrong++) first = std::string(what) + " at window pixel " + at_text(x, y);
    };
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const uint8_t* p = window.at(x, y);
            bool inside_x = x >= fit.x && x < fit.x + fit.width, inside_y = y >= fit.y && y < fit.y + fit.height;
            bool edge = x == fit.x - 1 || x == fit.x + fit.width || y == fit.y - 1 || y == fit.y + fit.height;
            if (!(inside_x && inside_y)) {
                // The rounding of the fit's edge may go either way by a pixel.
                if (!edge && (p[0] || p[1] || p[2])) fault(x, y, "a bar not black");
                continue;
            }
            // Maps the window pixel back to the frame: with a fit 1270 wide starting at x 5,
            // window x 640 gives 635 * 480 / 1270 = 240. The loops below then accept any frame
            // pixel from 239 to 241, and likewise in y.
            int sx = (x - fit.x) * frame.width / fit.width, sy = (y - fit.y) * frame.height / fit.height;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    int fx = sx + dx, fy = sy + dy;
                    // Neighbours beyond the frame are passed over, so fewer than nine are tried
                    // along its border.
                    if (fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height) continue;
                    found = std::memcmp(frame.at(fx, fy), p, 3) == 0;
                }
            // At the fit's own edge the window may still show the bar.
            bool rim = x == fit.x || y == fit.y || x == fit.x + fit.width - 1 || y == fit.y + fit.height - 1;
            if (!found && !(rim && !(p[0] || p[1] || p[2]))) fault(x, y, "not the frame's pixel");
        }
    return wrong;
}

WindowRun::WindowRun(const std::string& display, Options options, const std::string& sandbox)
    : sandbox_(sandbox.empty() ? make_sandbox() : sandbox) {
    // Under the sanitizers, the GL driver's thousands of allocations as the
    // window opens would each be traced back the slow way.
    options.env.insert(options.env.begin(),
                       {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display, "ASAN_OPTIONS=fast_unwind_on_malloc=1"});
    // A timeout left at the default is raised to 90 seconds; setting the default value explicitly
    // has the same effect.
    if (options.timeout_seconds == Options{}.timeout_seconds) options.timeout_seconds = 90;
    // options is copied into the thread, as the parameter is gone once the constructor returns.
    // run_ belongs to the thread until finish has joined it.
    thread_ = std::thread([this, options] { run_ = run_in(sandbox_, options); });
}

// Destroying a thread that was not joined would end the whole test process.
WindowRun::~WindowRun() { finish(); }

std::string WindowRun::holding_at(const std::string& to_screen) {
    // to_screen must be empty or end in a newline, as the snap line follows directly. At 60
    // samples a second, 1800 idle ones hold the screen for 30 seconds.
    return to_screen + "snap here.ppm\n1800 -\nexit 3\n";
}

Image WindowRun::wait_for_snap() {
    Image snap;
    // read_ppm refuses a picture cut short, so one still being written is simply read again. When
    // the wait runs out, the returned image is empty.
    wait_for([&] { return (snap = read_ppm(sandbox_ + "/here.ppm")).width > 0; });
    return snap;
}

const ProgramRun& WindowRun::finish() {
    // Later calls find nothing to join and return the same result. The reference is good for as
    // long as the WindowRun lives.
    if (thread_.joinable()) thread_.join();
    return run_;
}

}  // namespace test_support
