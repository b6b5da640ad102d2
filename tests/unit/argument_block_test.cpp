/*
 * Packs an argument vector into one block of NUL-ended strings, splits it back into pointers, and
 * cuts a program's folder from its path. The first test makes the round trip; the second gives the
 * splitter hand-made blocks.
 */
#include "platform/console/argument_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ArgumentBlock, TwentyStringsGiveNineteenArguments) {
    // The program's path takes the place of this first word. Of the twenty strings, the path and
    // arg1 to arg18 come back, and arg19 is dropped.
    std::vector<std::string> words{"ignored-argv0"};
    for (int i = 1; i < 20; ++i) words.push_back("arg" + std::to_string(i));
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    std::string block = make_argument_block("/games/pellorix", int(argv.size()), argv.data());

    // One slot more than the arguments, for the null pointer that ends the list.
    char* out[max_arguments + 1];
    int argc = split_arguments(block.data(), block.size(), out);
    ASSERT_EQ(argc, 19);
    EXPECT_STREQ(out[0], "/games/pellorix");
    EXPECT_STREQ(out[1], "arg1");
    EXPECT_STREQ(out[18], "arg18");
    EXPECT_EQ(out[19], nullptr);
}

TEST(ArgumentBlock, SplitsWhatItHolds) {
    struct Case {
        std::string block;
        std::vector<std::string> expected;
    };
    // The lengths are given because a string built from a bare literal would stop at its first
    // NUL.
    const Case cases[] = {
        {std::string("a\0bc\0\0d\0", 8), {"a", "bc", "", "d"}},
        {std::string("/p/x\0", 5), {"/p/x"}},
        {std::string("", 0), {}},
        {std::string("unterminated", 12), {"unterminated"}},
    };
    for (const auto& c : cases) {
        char* out[max_arguments + 1];
        int argc = split_arguments(c.block.data(), c.block.size(), out);
        ASSERT_EQ(argc, int(c.expected.size()));
        for (int i = 0; i < argc; ++i) EXPECT_EQ(std::string(out[i], strnlen(out[i], c.block.size())), c.expected[i]);
        EXPECT_EQ(out[argc], nullptr);
    }
}

TEST(ArgumentBlock, WorkingDirectoryIsUpToTheLastSlash) {
    EXPECT_EQ(program_directory("/home/player/pellorix/build/pellorix"), "/home/player/pellorix/build/");
    EXPECT_EQ(program_directory("/pellorix"), "/");
    EXPECT_EQ(program_directory("pellorix"), "");
    EXPECT_EQ(program_directory(nullptr), "");
}
