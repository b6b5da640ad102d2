// PELLORIX_TRACE: one line per console call, written at once so that it
// survives exit to the system.
#pragma once
#include <initializer_list>
#include <string>

// Appends to path from now on. False when it can't be opened for writing.
bool trace_open(const char* path);
// Whether a trace is being written: work done only for it can be skipped.
bool trace_on();
void trace_call(const char* name, std::initializer_list<long long> arguments = {});
void trace_text(const char* name, const std::string& text);
