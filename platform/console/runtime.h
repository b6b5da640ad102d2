// Runtime entry and finaliser.
#pragma once

// The program's start-up, which the console's runtime calls main. The host owns
// that name, so here it is psp_main.
int psp_main(int argc, char** argv);

// The runtime's finaliser. The program has no static destructors to run; it
// marks the exit in progress so that exit to the system does not end it early.
void runtime_fini(void);
