// Exit to the system ("LoadExecForUser").
#pragma once

// Ends the program at once with status 0 and runs no exit handler. Registered
// with atexit it ends nothing itself: the exit in progress keeps its status.
void sceKernelExitGame(void);
