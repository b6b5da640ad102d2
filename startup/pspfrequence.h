#pragma once

// PLL and CPU at frequency MHz, the bus at half of it.
int pspfrequence(int frequency);
