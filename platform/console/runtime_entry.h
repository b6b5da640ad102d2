// The console's runtime entry, run by the host's process entry.
#pragma once

int console_runtime_entry(int argc, char** argv);
