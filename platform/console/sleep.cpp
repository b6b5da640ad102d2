#include <chrono>
#include <thread>

#include "platform/console/clock.h"

void sleep_us(uint64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); }
