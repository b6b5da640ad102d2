#include "platform/console/thread.h"

#include "platform/console/clock.h"
#include "platform/console/trace.h"

int sceKernelDelayThread(unsigned int delay_us) {
    trace_call("sceKernelDelayThread", {delay_us});
    sleep_us(delay_us);
    return 0;
}
