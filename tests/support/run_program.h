// Runs build/pellorix headless in a sandbox of its own, driven by a controller
// script, and reads back what it left: snaps, trace, logs, screenshots, sound.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace test_support {

struct Options {
    std::string script;             // controller script text ("" runs no script)
    std::vector<std::string> env;   // extra NAME=VALUE, applied last; a NAME alone unsets it
    std::vector<std::string> args;  // command-line arguments after the program path
    bool disk_audio = false;        // record the mixed sound into audio.raw
    std::string start_dir;          // where the program is started ("" = the sandbox)
    std::string program;            // the program to run ("" = the sandbox's copy)
    bool as_nobody = false;         // run as the user nobody (when the test runs as root)
    long file_size_limit = 0;       // bytes a file may grow to (0: no limit); a write past it fails
    int terminate_after_ms = 0;     // sends SIGTERM this long after the start (0: never)
    int timeout_seconds = 60;
};

struct ProgramRun {
    std::string dir;           // the sandbox: the program copy, data link, logs, snaps
    int status = -1;           // exit status, or 128 + signal
    std::string terminal_err;  // what the process wrote to the terminal's stderr
    std::string terminal_out;  // and to its stdout
    std::string path(const std::string& name) const { return dir + "/" + name; }
    bool exists(const std::string& name) const;
    std::string read(const std::string& name) const;  // "" when missing
    std::vector<std::string> trace_lines() const;
    std::vector<int16_t> audio() const;  // interleaved stereo S16LE from the disk driver
};

// A fresh directory holding a copy of the program and a link to its data.
// This and the two below are taken away when the test that made them passes,
// and kept, their paths said, when it fails.
std::string make_sandbox();
// The same in /tmp, with a copy of the data, where any user can read it all
// (a build folder may lie where other users can't go).
std::string make_open_sandbox();
// A fresh empty directory in /tmp that any user can read.
std::string make_temp_dir();
ProgramRun run_pellorix(const Options& options);
// Runs a program in an existing sandbox (for runs that share files).
ProgramRun run_in(const std::string& sandbox, const Options& options);

bool file_exists(const std::string& path);
void remove_tree(const std::string& path);  // like rm -rf
// Every file, link and folder under root, as paths from it, sorted.
std::vector<std::string> list_tree(const std::string& root);
// The pid of a process running the program file, or 0.
int find_process(const std::string& program);

}  // namespace test_support
