#include "platform/seams/recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/host/controls.h"
#include "platform/host/shown_frames.h"
#include "platform/seams/fixed_time.h"

namespace {
int record_fd = -1;
// Where a failure mid-game is told: the terminal's standard error, kept
// before the game sends its own to stderr.txt. A program with no terminal
// (a Windows one started from Explorer) tells stderr.txt instead.
int error_fd = -1;
std::string record_path;
// The samples recorded so far, and how many of them the last check covered.
long recorded = 0;
long checked = 0;
// The line being counted: its place in the file, and what it repeats.
off_t line_at = 0;
long line_count = 0;
uint32_t line_buttons = 0;
uint8_t line_lx = 0, line_ly = 0;

// The count has a fixed width, so that the last line can be rewritten in
// place at every sample: a crash leaves every sample up to it.
constexpr int count_width = 9;
constexpr long max_count = 100000000 - 1;

bool write_all(const std::string& text, off_t at) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t wrote = pwrite(record_fd, text.data() + done, text.size() - done, at + off_t(done));
        if (wrote <= 0) {
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote == 0) errno = ENOSPC;
            return false;
        }
        done += size_t(wrote);
    }
    return true;
}

void close_recording() {
    if (record_fd >= 0) close(record_fd);
    if (error_fd >= 0) close(error_fd);
    record_fd = error_fd = -1;
}

// A disk that fills mid-game: the recording says so once and stops, and the
// game plays on.
void stop_on_failure(bool written) {
    if (written) return;
    const std::string reason = std::strerror(errno);
    const std::string line =
        "pellorix: can't write the recording " + record_path + " (" + reason + "): it stops here\n";
    if (error_fd < 0 || write(error_fd, line.data(), line.size()) != ssize_t(line.size()))
        std::fputs(line.c_str(), stderr);
    close_recording();
}

std::string count_text(long count) {
    char text[count_width + 1];
    std::snprintf(text, sizeof text, "%*ld", count_width, count);
    return text;
}

void start_line(const SceCtrlData& sample) {
    line_at = lseek(record_fd, 0, SEEK_END);
    line_count = 1;
    line_buttons = sample.Buttons;
    line_lx = sample.Lx;
    line_ly = sample.Ly;
    std::string line = count_text(1) + " " + buttons_text(sample.Buttons) + " " + std::to_string(sample.Lx) + " " +
                       std::to_string(sample.Ly) + "\n";
    stop_on_failure(write_all(line, line_at));
}
}  // namespace

std::string buttons_text(uint32_t buttons) {
    if (buttons == 0) return "-";
    std::string text;
    uint32_t named = 0;
    // In the order of the bits, lowest first.
    for (uint32_t bit = 1; bit; bit <<= 1)
        if (const char* name = button_name(bit); (buttons & bit) && name) {
            text += (text.empty() ? "" : "+") + std::string(name);
            named |= bit;
        }
    if (buttons & ~named) {
        // A number stands alone: the named bits go into it too.
        char number[16];
        std::snprintf(number, sizeof number, "0x%x", unsigned(buttons));
        return number;
    }
    return text;
}

bool record_open(const std::string& path) {
    close_recording();
    record_fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (record_fd < 0) return false;
    record_path = path;
    error_fd = dup(STDERR_FILENO);
    digest_shown_frames();
    line_count = 0;
    recorded = checked = 0;
    // The run's time, fixed from here on, seeds every game of the replay alike.
    time_t now = time(nullptr);
    fix_time(now);
    return write_all(
        "# Pellorix recording: watch it with pellorix --replay FILE, check it with pellorix --verify FILE\n"
        "format " +
            std::to_string(recording_format) + "\nversion " PELLORIX_VERSION "\ntime " +
            std::to_string(static_cast<long long>(now)) + "\n",
        0);
}

bool record_check_due() { return record_fd >= 0 && recorded > checked && recorded % check_interval == 0; }

namespace {
void append_line(const std::string& line) {
    stop_on_failure(write_all(line + "\n", lseek(record_fd, 0, SEEK_END)));
    // The next sample starts a line of its own, after this one.
    line_count = 0;
}
}  // namespace

void record_check(const StateCheck& state) {
    if (record_fd < 0) return;
    checked = recorded;
    append_line(check_text("check", recorded, state));
}

void record_end(const StateCheck& state) {
    if (record_fd < 0) return;
    append_line(check_text("end", recorded, state));
    close_recording();
}

void record_sample(const SceCtrlData& sample) {
    if (record_fd < 0) return;
    ++recorded;
    if (line_count > 0 && line_count < max_count && sample.Buttons == line_buttons && sample.Lx == line_lx &&
        sample.Ly == line_ly) {
        ++line_count;
        stop_on_failure(write_all(count_text(line_count), line_at));
        return;
    }
    start_line(sample);
}
