// The module record nothing in the program refers to is linked in all the
// same (--undefined=module_info, written once in pellorix_game): the
// program's file holds it byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "startup/module_info.h"

TEST(ModuleRecord, TheProgramCarriesItByteForByte) {
    std::ifstream program(PELLORIX_BIN, std::ios::binary);
    ASSERT_TRUE(program) << PELLORIX_BIN;
    const std::string bytes((std::istreambuf_iterator<char>(program)), std::istreambuf_iterator<char>());
    const std::string record(reinterpret_cast<const char*>(&module_info), sizeof module_info);
    EXPECT_NE(bytes.find(record), std::string::npos) << "no module record in " << PELLORIX_BIN;
}
