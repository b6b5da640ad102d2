// The host's process entry: the console's runtime takes over from here.
#include <signal.h>
#include <unistd.h>

#include "platform/console/runtime_entry.h"

namespace {
// The terminal that started the game closing ends it as SIGTERM does
// (SDL's quit, then the game's own end: the logs, the recording's end line),
// not outright.
void hang_up(int) { kill(getpid(), SIGTERM); }

void end_on_hang_up() {
    struct sigaction was {};
    // Started with hang-ups ignored (nohup): they stay so.
    if (sigaction(SIGHUP, nullptr, &was) != 0 || was.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = hang_up;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}
}  // namespace

int main(int argc, char** argv) {
    end_on_hang_up();
    return console_runtime_entry(argc, argv);
}
