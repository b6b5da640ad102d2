#include "platform/seams/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// Lines come from more than one thread: the first to fail closes the trace.
std::atomic<int> trace_fd{-1};
// Where a failure mid-run is told, as for the recording: the terminal's
// standard error, kept before the game sends its own to stderr.txt.
int error_fd = -1;
std::string trace_path;

void close_trace() {
    if (int fd = trace_fd.exchange(-1); fd >= 0) close(fd);
    if (error_fd >= 0) close(error_fd);
    error_fd = -1;
}

// A disk that fills mid-run: the trace says so once and stops, and the game
// plays on.
void write_line(const std::string& line) {
    const int fd = trace_fd;
    if (fd < 0) return;
    // One write per line: lines from other threads never interleave.
    ssize_t wrote;
    do wrote = write(fd, line.data(), line.size());
    while (wrote < 0 && errno == EINTR);
    if (wrote == ssize_t(line.size())) return;
    const std::string reason = std::strerror(wrote < 0 ? errno : ENOSPC);
    int expected = fd;
    if (!trace_fd.compare_exchange_strong(expected, -1)) return;  // told by another thread
    const std::string told = "pellorix: can't write the trace " + trace_path + " (" + reason + "): it stops here\n";
    if (error_fd < 0 || write(error_fd, told.data(), told.size()) != ssize_t(told.size()))
        std::fputs(told.c_str(), stderr);
    close(fd);
    close_trace();
}
}  // namespace

bool trace_open(const char* path) {
    close_trace();
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    trace_path = path;
    error_fd = dup(STDERR_FILENO);
    trace_fd = fd;
    return true;
}

bool trace_on() { return trace_fd >= 0; }

void trace_call(const char* name, std::initializer_list<long long> arguments) {
    if (trace_fd < 0) return;
    std::string line = name;
    for (long long a : arguments) line += " " + std::to_string(a);
    write_line(line + "\n");
}

void trace_text(const char* name, const std::string& text) {
    if (trace_fd < 0) return;
    std::string line = std::string(name) + " ";
    for (char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
    write_line(line + "\n");
}
