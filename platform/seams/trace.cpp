#include "platform/seams/trace.h"

#include <fcntl.h>
#include <unistd.h>

namespace {
int trace_fd = -1;

void write_line(const std::string& line) {
    if (trace_fd < 0) return;
    // One write per line: lines from other threads never interleave.
    ssize_t ignored = write(trace_fd, line.data(), line.size());
    (void)ignored;
}
}  // namespace

void trace_open(const char* path) {
    if (trace_fd >= 0) close(trace_fd);
    trace_fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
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
