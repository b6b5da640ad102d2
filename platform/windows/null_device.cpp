/*
 * Gives the Windows name of the device that discards writes.
 */
#include "startup/null_device.h"

const char* const null_device = "NUL";
