/*
 * A duplicated descriptor keeps the terminal reachable after stderr is reopened on a log; a line
 * goes to both unless they are one file.
 */
#include "startup/terminal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {
int terminal_fd = -1;

bool same_file(int a, int b) {
    struct stat sa, sb;
    // Device and inode together identify a file; a failed fstat counts as different.
    return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
}  // namespace

void keep_terminal() {
    if (terminal_fd < 0) terminal_fd = dup(STDERR_FILENO);
}

void tell_terminal_and_log(const std::string& line) {
    const std::string text = line + "\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    if (terminal_fd < 0 || same_file(terminal_fd, fileno(stderr))) return;
    const ssize_t ignored = write(terminal_fd, text.data(), text.size());
    (void)ignored;
}
