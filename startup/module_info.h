// The record the console's loader reads from the executable.
#pragma once
#include <cstdint>

struct SceModuleInfo {
    uint16_t attributes;
    uint8_t version[2];  // major, minor
    char name[28];       // NUL-padded
    // Filled in by the console's linker; a desktop link has nothing to put there.
    uint32_t gp_value;
    uint32_t ent_top, ent_end;
    uint32_t stub_top, stub_end;
};
static_assert(sizeof(SceModuleInfo) == 52, "the loader reads 52 bytes");

constexpr uint16_t module_kernel = 0x1000;

extern "C" const SceModuleInfo module_info;
// Main-thread attributes: user mode.
extern "C" const unsigned int sce_newlib_attribute;
