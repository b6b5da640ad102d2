/*
 * Reads the module_info record as raw bytes: a little-endian attribute word, two version bytes,
 * then a 28-byte name that must be zero to its end.
 */
#include "startup/module_info.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ModuleInfo, RecordsNameVersionAndAttributes) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&module_info);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 0x1000);  // kernel-mode module
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 1);
    char name[28];
    std::memcpy(name, bytes + 4, sizeof name);
    EXPECT_STREQ(name, "pellorix");
    for (size_t i = std::strlen("pellorix"); i < sizeof name; ++i) EXPECT_EQ(name[i], '\0');
    EXPECT_EQ(sce_newlib_attribute, 0x80000000u);
}
