#pragma once

// Exit handler: closes the log files, deletes those that stayed empty, and
// leaves stdout and stderr open on the null device, so that a late write goes
// nowhere.
void cleanup_output(void);

constexpr const char* stdout_file = "stdout.txt";
constexpr const char* stderr_file = "stderr.txt";
