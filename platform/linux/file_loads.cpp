// The pictures and sounds the screens load: one that can't be loaded is left
// out, as on the console, and said once, with the file and why, on standard
// error (stderr.txt by then). The libraries' own lines, libpng's among them,
// name no file.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "platform/host/file_check.h"
#include "platform/wraps/wraps.h"

namespace {
// Mix_LoadWAV_RW is handed the file SDL_RWFromFile opened, or failed to: the
// last file asked for, on the screens' one thread.
std::string last_file;
SDL_RWops* last_opened = nullptr;

void say_left_out(const char* file, FileKind kind, std::string reason = "") {
    static std::set<std::string> told;
    if (!file || !told.insert(file).second) return;
    if (reason.empty()) reason = file_fault(file, kind);
    if (reason.empty()) {
        reason = SDL_GetError();
        while (!reason.empty() && (reason.back() == '.' || reason.back() == '\n')) reason.pop_back();
        if (reason.empty()) reason = "unknown error";
    }
    std::fprintf(stderr, "%s\n", left_out_line(file, reason).c_str());
}

// A picture that could not be loaded is not read again while the file stays
// as it was: the game loads some at every game, and libpng would print its
// own line, naming no file, every time.
struct Unloaded {
    bool there;
    struct stat st;
    std::string error;
};
std::map<std::string, Unloaded> unloaded;

Unloaded as_it_is(const char* file) {
    Unloaded now{};
    now.there = stat(file, &now.st) == 0;
    return now;
}

bool same_time(const struct stat& a, const struct stat& b) {
#ifdef _WIN32
    return a.st_mtime == b.st_mtime;
#else
    return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
#endif
}

bool same(const Unloaded& a, const Unloaded& b) {
    if (a.there != b.there) return false;
    return !a.there || (a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino && a.st.st_size == b.st.st_size &&
                        same_time(a.st, b.st));
}

// With no sound device, no sound loads: the one line on the device says it.
bool sound_device_open() {
    int rate, channels;
    Uint16 format;
    return Mix_QuerySpec(&rate, &format, &channels) != 0;
}

// A FIFO, a device or a socket is not opened by the libraries, which would
// wait on it for good or read it without end: it is left out as missing,
// with its own reason (file_fault's). Looked at just before the library
// opens the file.
bool refused_not_a_file(const char* file) {
    if (!file) return false;
    const std::string reason = not_a_file(file);
    if (reason.empty()) return false;
    SDL_SetError("%s", reason.c_str());
    return true;
}
}  // namespace

extern "C" SDL_RWops* __wrap_SDL_RWFromFile(const char* file, const char* mode) {
    const bool reading = mode && mode[0] == 'r';
    SDL_RWops* opened = reading && refused_not_a_file(file) ? nullptr : __real_SDL_RWFromFile(file, mode);
    last_file = file ? file : "";
    last_opened = opened;
    return opened;
}

extern "C" SDL_Surface* __wrap_IMG_Load(const char* file) {
    if (!file) return __real_IMG_Load(file);
    const Unloaded now = as_it_is(file);
    if (auto was = unloaded.find(file); was != unloaded.end()) {
        if (same(was->second, now)) {
            SDL_SetError("%s", was->second.error.c_str());
            return nullptr;
        }
        unloaded.erase(was);
    }
    // Neither a file that isn't one nor a picture too large for the game is
    // handed to the library: the size is read from the header, before a
    // decompression bomb is decoded.
    std::string refusal = not_a_file(file);
    if (refusal.empty()) refusal = picture_file_size_fault(file);
    if (!refusal.empty()) SDL_SetError("%s", refusal.c_str());
    SDL_Surface* picture = refusal.empty() ? __real_IMG_Load(file) : nullptr;
    if (!picture) {
        Unloaded failed = now;
        failed.error = SDL_GetError();
        unloaded[file] = failed;
        say_left_out(file, FileKind::picture, refusal);
    }
    return picture;
}

extern "C" Mix_Music* __wrap_Mix_LoadMUS(const char* file) {
    Mix_Music* music = refused_not_a_file(file) ? nullptr : __real_Mix_LoadMUS(file);
    if (!music && sound_device_open()) say_left_out(file, FileKind::sound);
    return music;
}

extern "C" Mix_Chunk* __wrap_Mix_LoadWAV_RW(SDL_RWops* source, int free_source) {
    const bool named = source == last_opened && !last_file.empty();
    const std::string file = named ? last_file : "";
    last_opened = nullptr;
    last_file.clear();
    Mix_Chunk* sound = __real_Mix_LoadWAV_RW(source, free_source);
    if (!sound && named && sound_device_open()) say_left_out(file.c_str(), FileKind::sound);
    return sound;
}
