// The host's process entry: the console's runtime takes over from here.
#include "platform/console/runtime_entry.h"

int main(int argc, char** argv) { return console_runtime_entry(argc, argv); }
