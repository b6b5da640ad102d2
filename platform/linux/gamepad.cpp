#include "platform/host/gamepad.h"

#include <SDL.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "platform/console/clock.h"
#include "platform/host/pad_search.h"

// sdl12-compat counts the pads once, when its joystick subsystem starts, and
// tells nothing when one is plugged in or pulled out: the count stays, the
// pulled-out pad stays "opened" and reads at rest from then on. So the only
// way to see a change is to start the subsystem again, which is not free
// (about a millisecond, far more on a machine with many input devices). It is
// done when the system reports that a device node came, went or changed hands
// in its input folder.
namespace {
SDL_Joystick* pad = nullptr;
bool started = false;

std::string watched = "/dev/input";
int changes = -1;       // inotify, or -1 when the system can't tell
int folder_watch = -1;  // on the input folder, once it exists
int parent_watch = -1;  // on the folder above, while the input folder is missing

// A node made or removed, or given to the user once the system has set it up.
constexpr uint32_t device_changes = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM;
constexpr int searches_after_change = int(sizeof pad_search_delays_us / sizeof pad_search_delays_us[0]);
uint64_t changed_at_us = 0;
int searches_done = searches_after_change;

std::string parent_folder() {
    size_t slash = watched.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : watched.substr(0, slash);
}

// The folder above the input folder, for the input folder to appear in.
void watch_parent() {
    if (parent_watch < 0) parent_watch = inotify_add_watch(changes, parent_folder().c_str(), IN_CREATE | IN_MOVED_TO);
}

void stop_watching() {
    if (changes >= 0) close(changes);
    changes = folder_watch = parent_watch = -1;
}

void start_watching() {
    stop_watching();
    changes = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (changes < 0) return;
    folder_watch = inotify_add_watch(changes, watched.c_str(), device_changes);
    // No input devices yet: the folder itself comes with the first.
    if (folder_watch < 0) watch_parent();
}

// Reads every change waiting; true when one concerns the input devices.
bool devices_changed() {
    if (changes < 0) return false;
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t n = read(changes, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            // Changes lost to a full queue may have been devices.
            if (e->mask & IN_Q_OVERFLOW) changed = true;
            if (e->wd == folder_watch) {
                changed = true;
                // The folder itself went: wait for it to come back.
                if (e->mask & IN_IGNORED) {
                    folder_watch = -1;
                    watch_parent();
                }
            }
            if (e->wd == parent_watch && folder_watch < 0) {
                folder_watch = inotify_add_watch(changes, watched.c_str(), device_changes);
                if (folder_watch >= 0) changed = true;
            }
        }
    }
    return changed;
}

void search() { pad = search_pads(pad); }
}  // namespace

void gamepad_watch(const std::string& directory) {
    watched = directory;
    started = false;
}

void gamepad_poll_at(uint64_t now_us) {
    if (!started) {
        start_watching();
        search();
        started = true;
        searches_done = searches_after_change;
        return;
    }
    if (devices_changed()) {
        changed_at_us = now_us;
        searches_done = 0;
    }
    if (searches_done == searches_after_change) return;
    // Restarting the subsystem would drop the input of a pad in use.
    if (pad && !pad_at_rest(pad)) return;
    if (now_us - changed_at_us < pad_search_delays_us[searches_done]) return;
    search();
    // A search late for its time counts for the earlier ones too.
    while (searches_done < searches_after_change && now_us - changed_at_us >= pad_search_delays_us[searches_done])
        ++searches_done;
}

void gamepad_poll() { gamepad_poll_at(console_now_us()); }

PadState gamepad_state() {
    PadState state;
    if (!pad) return state;
    SDL_JoystickUpdate();
    state.connected = true;
    // sdl12-compat numbers a game controller's buttons as PadPosition does.
    int buttons = SDL_JoystickNumButtons(pad);
    for (int i = 0; i < pad_button_count && i < buttons; ++i) state.buttons[i] = SDL_JoystickGetButton(pad, i) != 0;
    if (SDL_JoystickNumAxes(pad) >= 2) {
        state.axis_x = SDL_JoystickGetAxis(pad, 0);
        state.axis_y = SDL_JoystickGetAxis(pad, 1);
    }
    return state;
}
