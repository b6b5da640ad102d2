/*
 * Defines two constants that the compiler must emit even when nothing refers to them.
 */
#include "startup/module_info.h"

extern "C" {
__attribute__((section(".rodata.sceModuleInfo"), used))
const SceModuleInfo module_info = {module_kernel, {1, 1}, "pellorix", 0, 0, 0, 0, 0};

__attribute__((used)) const unsigned int sce_newlib_attribute = 0x80000000;
}
