#pragma once

// Exit handler: closes the log streams and deletes the log files that stayed empty.
void cleanup_output(void);

constexpr const char* stdout_file = "stdout.txt";
constexpr const char* stderr_file = "stderr.txt";
