#include "platform/portable/menu_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/host/file_check.h"

namespace {
std::string icon_dir(const std::string& data_home, int size) {
    std::string side = std::to_string(size);
    return data_home + "/icons/hicolor/" + side + "x" + side + "/apps";
}

bool valid_utf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
        if (extra == 9 || (extra == 1 && c < 0xC2) || i + extra >= s.size()) return false;
        unsigned code = extra ? c & (0x3F >> extra) : c;
        for (size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// A string value's escapes: \ doubled. The rest (\s \n \t \r) stand for
// characters a path here never has at its start or at all.
std::string string_value(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// No entry or icon of ours is near this: a larger file is not read.
constexpr uint64_t largest_read = uint64_t(4) << 20;

// A regular file, whole; a FIFO or a device is never opened to wait on.
bool read_file(const std::string& path, std::string& text, std::string& reason) {
    uint64_t size = 0;
    std::FILE* in = open_regular_file(path, reason, &size);
    if (!in) return false;
    text.clear();
    char block[4096];
    for (size_t n; text.size() <= largest_read && (n = std::fread(block, 1, sizeof block, in)) > 0;)
        text.append(block, n);
    const bool failed = std::ferror(in);
    const int error = errno;
    std::fclose(in);
    if (failed) reason = std::strerror(error);
    if (text.size() > largest_read) reason = "larger than any of Pellorix's";
    return !failed && text.size() <= largest_read;
}

// Whole or not at all: written beside it under a name of its own, created
// here and never through a link planted there, then renamed over it.
bool write_file(const std::string& path, const std::string& text, std::string& reason) {
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        ok = wrote > 0;
        if (ok) done += size_t(wrote);
    }
    int error = ok ? 0 : errno ? errno : ENOSPC;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    if (ok) error = errno;
    unlink(temporary.c_str());
    reason = std::strerror(error);
    return false;
}

// Like mkdir -p. The data folder, and any folder above it, is made for the
// player alone, as the XDG rules ask; those below it for anyone to read.
bool make_folders(const std::string& data_home, const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), part.size() <= data_home.size() ? 0700 : 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return true;
}

std::string why(const std::string& what, const std::string& path, const std::string& reason) {
    return "can't " + what + " " + path + " (" + reason + ")";
}

// What the entry file holds: 1 a tarball's entry, 0 none, -1 another's, or
// anything but a regular file.
struct Entry {
    int kind = 0;
    std::vector<int> icons;  // the sizes of the icons it wrote
};

Entry entry_at(const std::string& path) {
    Entry entry;
    std::string text, reason;
    if (!read_file(path, text, reason)) {
        entry.kind = reason == "no such file" ? 0 : -1;
        return entry;
    }
    entry.kind = -1;
    bool listed = false;
    std::istringstream lines(text);
    const std::string icons_key = std::string(tarball_icons_key) + "=";
    for (std::string line; std::getline(lines, line);) {
        if (line == tarball_entry_key) entry.kind = 1;
        if (line.rfind(icons_key, 0) != 0) continue;
        listed = true;
        std::istringstream sizes(line.substr(icons_key.size()));
        for (std::string size; std::getline(sizes, size, ';');)
            for (int known : menu_icon_sizes)
                if (size == std::to_string(known)) entry.icons.push_back(known);
    }
    // An entry written before it listed its icons wrote them all.
    if (entry.kind == 1 && !listed) entry.icons.assign(std::begin(menu_icon_sizes), std::end(menu_icon_sizes));
    if (entry.kind != 1) entry.icons.clear();
    return entry;
}

bool listed(const Entry& entry, int size) {
    for (int s : entry.icons)
        if (s == size) return true;
    return false;
}

bool there(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string not_ours(const std::string& entry) {
    return entry + " is not a Pellorix tarball's entry: it is left as it is (remove it first to put this copy there)";
}
}  // namespace

std::string menu_entry_file(const std::string& data_home) { return data_home + "/applications/pellorix.desktop"; }

std::string menu_icon_file(const std::string& data_home, int size) {
    return icon_dir(data_home, size) + "/pellorix.png";
}

std::string unwritable_in_entry(const std::string& path) {
    if (!valid_utf8(path)) return "its name is not UTF-8 text";
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "its name holds a control character";
    // Written %% as the desktop entry standard asks, but GLib looks for the program
    // before it reads the %% back, finds none, and leaves the entry out.
    if (path.find('%') != std::string::npos) return "its name holds a %, which GNOME's menu can't start it from";
    return "";
}

std::string exec_argument(const std::string& path) {
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string out;
    for (char c : string_value(quoted)) out += c == '%' ? std::string("%%") : std::string(1, c);
    return out;
}

std::string tarball_entry(const std::string& package_entry, const std::string& program_path,
                          const std::vector<int>& icons) {
    std::istringstream lines(package_entry);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Exec=", 0) == 0) {
            out += "Exec=" + exec_argument(program_path) + "\n";
            out += "TryExec=" + string_value(program_path) + "\n";
        } else if (line.rfind("TryExec=", 0) != 0) {
            out += line + "\n";
        }
    }
    std::string sizes;
    for (int size : icons) sizes += (sizes.empty() ? "" : ";") + std::to_string(size);
    return out + tarball_entry_key + "\n" + tarball_icons_key + "=" + sizes + "\n";
}

bool add_to_menu(const std::string& data_home, const std::string& program_path, const std::string& icons_dir,
                 const std::string& package_entry, std::string& message) {
    // Without /proc the program knows only how it was started.
    if (program_path.empty() || program_path[0] != '/') {
        message = "can't tell where this copy lies (is /proc there?): nothing was put in the menu";
        return false;
    }
    if (std::string why_not = unwritable_in_entry(program_path); !why_not.empty()) {
        message = "can't put " + program_path + " in the menu: " + why_not + "; move the Pellorix folder to a plainer name";
        return false;
    }
    std::string entry = menu_entry_file(data_home);
    const Entry before = entry_at(entry);
    if (before.kind < 0) {
        message = not_ours(entry);
        return false;
    }
    std::vector<std::string> icons;
    for (int size : menu_icon_sizes) {
        std::string from = icons_dir + "/pellorix-" + std::to_string(size) + ".png", picture, reason;
        if (!read_file(from, picture, reason)) {
            message = why("read the icon", from, reason) + "; keep the icons folder beside the program";
            return false;
        }
        icons.push_back(picture);
    }
    // The icons first: the entry that names them comes last. An icon there
    // that no entry of ours wrote is the player's, and stays.
    std::vector<int> written;
    std::string left;
    for (size_t i = 0; i < icons.size(); ++i) {
        const int size = menu_icon_sizes[i];
        std::string to = menu_icon_file(data_home, size), reason;
        if (there(to) && !listed(before, size)) {
            left += "\n  " + to;
            continue;
        }
        if (!make_folders(data_home, icon_dir(data_home, size))) {
            message = why("write", to, std::strerror(errno));
            return false;
        }
        if (!write_file(to, icons[i], reason)) {
            message = why("write", to, reason);
            return false;
        }
        written.push_back(size);
    }
    std::string reason;
    if (!make_folders(data_home, data_home + "/applications")) {
        message = why("write", entry, std::strerror(errno));
        return false;
    }
    if (!write_file(entry, tarball_entry(package_entry, program_path, written), reason)) {
        message = why("write", entry, reason);
        return false;
    }
    message = "Pellorix is in the desktop's menu: " + entry + " starts " + program_path + ", its icons are in " +
              data_home + "/icons/hicolor. After moving the Pellorix folder, run --add-to-menu again from there.";
    if (!left.empty()) message += "\nThese icons are not Pellorix's own, and are left as they are:" + left;
    return true;
}

bool remove_from_menu(const std::string& data_home, std::string& message) {
    std::string entry = menu_entry_file(data_home);
    const Entry ours = entry_at(entry);
    if (ours.kind < 0) {
        message = not_ours(entry);
        return false;
    }
    // Only what the entry of ours says it wrote: an icon of the same name
    // without it is the player's.
    std::vector<std::string> gone;
    for (int size : ours.icons) {
        std::string icon = menu_icon_file(data_home, size);
        if (unlink(icon.c_str()) == 0) {
            gone.push_back(icon);
        } else if (errno != ENOENT) {
            message = why("remove", icon, std::strerror(errno));
            return false;
        }
    }
    if (ours.kind > 0) {
        if (unlink(entry.c_str()) != 0) {
            message = why("remove", entry, std::strerror(errno));
            return false;
        }
        gone.insert(gone.begin(), entry);
    }
    // The folders they leave empty, none that still holds anything.
    for (int size : menu_icon_sizes) {
        std::string dir = icon_dir(data_home, size);
        rmdir(dir.c_str());
        rmdir(dir.substr(0, dir.rfind('/')).c_str());
    }
    for (const char* dir : {"/icons/hicolor", "/icons", "/applications"}) rmdir((data_home + dir).c_str());
    if (gone.empty()) {
        message = "Pellorix was not in the desktop's menu (there is no " + entry + "): nothing to take away.";
    } else {
        message = "Pellorix is out of the desktop's menu: took away";
        for (const std::string& file : gone) message += "\n  " + file;
    }
    return true;
}
