// Thread service ("ThreadManForUser").
#pragma once

int sceKernelDelayThread(unsigned int delay_us);
