// Where output goes to be lost: /dev/null, or the name an edition's system
// gives it.
#pragma once

extern const char* const null_device;
