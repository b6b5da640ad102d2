// A gamecontrollerdb.txt beside the program gives SDL the mappings of pads it
// doesn't know, as a handheld's built-in controls may be; one named by the
// player's own SDL_GAMECONTROLLERCONFIG_FILE is left to win.
#include "platform/host/pad_mappings.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {
// A pad no one makes, in SDL's mapping format.
constexpr const char* guid = "03000000fade0000beef000000000000";
constexpr const char* mapping =
    "03000000fade0000beef000000000000,Pellorix Test Pad,a:b0,b:b1,x:b2,y:b3,back:b6,start:b7,"
    "leftx:a0,lefty:a1,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,platform:Linux,";

struct Folder {
    std::string path;
    Folder() {
        char templ[] = "/tmp/pellorix-pads-XXXXXX";
        path = mkdtemp(templ) ? std::string(templ) + "/" : "";
    }
    ~Folder() {
        unlink((path + "gamecontrollerdb.txt").c_str());
        rmdir(path.c_str());
    }
    void write_mappings() const { std::ofstream(path + "gamecontrollerdb.txt") << mapping << "\n"; }
};

// The mapping SDL 2 itself has for the test pad once its game controllers
// start; "" for none. Run in a process of its own, SDL 2 fresh in it.
std::string sdl2_mapping() {
    void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!sdl2) return "(no SDL 2: " + std::string(dlerror()) + ")";
    struct Guid {
        unsigned char data[16];
    };
    auto init = reinterpret_cast<int (*)(unsigned)>(dlsym(sdl2, "SDL_InitSubSystem"));
    auto from_string = reinterpret_cast<Guid (*)(const char*)>(dlsym(sdl2, "SDL_JoystickGetGUIDFromString"));
    auto for_guid = reinterpret_cast<char* (*)(Guid)>(dlsym(sdl2, "SDL_GameControllerMappingForGUID"));
    auto sdl_free = reinterpret_cast<void (*)(void*)>(dlsym(sdl2, "SDL_free"));
    if (!init || !from_string || !for_guid || !sdl_free) return "(SDL 2 lacks a function)";
    constexpr unsigned init_gamecontroller = 0x2000;
    if (init(init_gamecontroller) != 0) return "(SDL 2's game controllers didn't start)";
    // SDL hands over a copy of the mapping, its own to free.
    char* found = for_guid(from_string(guid));
    const std::string mapping = found ? found : "";
    sdl_free(found);
    return mapping;
}

class PadMappings : public ::testing::Test {
protected:
    void SetUp() override {
        const char* was = getenv("SDL_GAMECONTROLLERCONFIG_FILE");
        had_ = was != nullptr;
        if (had_) was_ = was;
        unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
    }
    void TearDown() override {
        if (had_)
            setenv("SDL_GAMECONTROLLERCONFIG_FILE", was_.c_str(), 1);
        else
            unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
    }

private:
    bool had_ = false;
    std::string was_;
};
}  // namespace

TEST_F(PadMappings, FileBesideTheProgramIsNamedToSdl) {
    Folder folder;
    ASSERT_FALSE(folder.path.empty());
    use_pad_mappings_beside(folder.path + "pellorix");
    EXPECT_EQ(getenv("SDL_GAMECONTROLLERCONFIG_FILE"), nullptr) << "named with no file there";

    folder.write_mappings();
    use_pad_mappings_beside(folder.path + "pellorix");
    const char* named = getenv("SDL_GAMECONTROLLERCONFIG_FILE");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(std::string(named), folder.path + "gamecontrollerdb.txt");
}

TEST_F(PadMappings, PlayersOwnFileWins) {
    Folder folder;
    folder.write_mappings();
    setenv("SDL_GAMECONTROLLERCONFIG_FILE", "/somewhere/mine.txt", 1);
    use_pad_mappings_beside(folder.path + "pellorix");
    EXPECT_STREQ(getenv("SDL_GAMECONTROLLERCONFIG_FILE"), "/somewhere/mine.txt");
}

// SDL 2, which sdl12-compat plays the pads through, reads the file so named.
TEST_F(PadMappings, SdlTakesTheMappingFromTheFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Folder folder;
    EXPECT_EXIT(
        {
            std::string found = sdl2_mapping();
            std::fprintf(stderr, "without the file: %s\n", found.c_str());
            std::exit(found.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    folder.write_mappings();
    use_pad_mappings_beside(folder.path + "pellorix");
    EXPECT_EXIT(
        {
            std::string found = sdl2_mapping();
            std::fprintf(stderr, "with the file: %s\n", found.c_str());
            std::exit(found.find("Pellorix Test Pad") != std::string::npos ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A FIFO SDL would wait on for good, or a file far too large, is not named.
TEST_F(PadMappings, AFifoOrAHugeFileIsNotNamed) {
    Folder folder;
    const std::string file = folder.path + "gamecontrollerdb.txt";
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    use_pad_mappings_beside(folder.path + "pellorix");
    EXPECT_EQ(getenv("SDL_GAMECONTROLLERCONFIG_FILE"), nullptr);
    unlink(file.c_str());
    folder.write_mappings();
    ASSERT_EQ(truncate(file.c_str(), off_t(max_pad_mappings_bytes) + 1), 0);
    use_pad_mappings_beside(folder.path + "pellorix");
    EXPECT_EQ(getenv("SDL_GAMECONTROLLERCONFIG_FILE"), nullptr);
}
