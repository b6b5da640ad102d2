// keys.conf: the keys it gives, the defaults it leaves, and the lines it
// can't read, each reported with its line and left out whole.
#include "platform/host/key_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Feeds short keys.conf texts to parse_key_config through parse() and compares the KeyMap that
// comes back with the keys expected for each control. parse() fails the test on any problem
// reported, unless the caller passes a vector to receive the problems and check them itself. Two
// tests carry the map on into sample_from_devices, with an array of held keys indexed by SDLKey,
// to see its effect on buttons and stick. The path test changes the environment of the whole
// process, so it saves the variables first.
std::vector<SDLKey> keys_of(const KeyMap& map, const char* control) { return map.keys[control_named(control)]; }

KeyMap parse(const std::string& text, std::vector<KeyConfigProblem>* problems_out = nullptr) {
    std::vector<KeyConfigProblem> problems;
    KeyMap map = parse_key_config(text, problems);
    // The message is built only once the expectation has failed, so front() is not reached on an
    // empty list.
    if (problems_out)
        *problems_out = problems;
    else
        EXPECT_TRUE(problems.empty()) << problems.front().line << ": " << problems.front().reason;
    return map;
}

// The vectors compare in order, so the same keys listed the other way round count as different
// maps.
bool same(const KeyMap& a, const KeyMap& b) {
    for (int c = 0; c < control_count; ++c)
        if (a.keys[c] != b.keys[c]) return false;
    return true;
}

using Keys = std::vector<SDLKey>;
}  // namespace

// The loop starts one past SDLK_FIRST because that value is SDLK_UNKNOWN, the answer for no such
// key. Each name has to lead back to the code it came from, so two keys can't share one.
TEST(KeyConfig, EveryKeyNameReadsBackAsItsKey) {
    int named = 0;
    for (int k = SDLK_FIRST + 1; k < SDLK_LAST; ++k) {
        std::string name = key_name(SDLKey(k));
        if (name.empty()) continue;
        ++named;
        EXPECT_EQ(name.find(' '), std::string::npos) << name;
        EXPECT_EQ(key_named(name), SDLKey(k)) << name;
    }
    // Without this floor the loop would pass just as well if key_name gave an empty string for
    // everything.
    EXPECT_GT(named, 200);
    EXPECT_EQ(key_name(SDLK_SEMICOLON), ";");
    EXPECT_EQ(key_name(SDLK_LSHIFT), "left_shift");
    EXPECT_EQ(key_named("F11"), SDLK_F11);
    EXPECT_EQ(key_named("Page_Up"), SDLK_PAGEUP);
    EXPECT_EQ(key_named("page up"), SDLK_UNKNOWN);  // one word on the line
    EXPECT_EQ(key_named("nonsense"), SDLK_UNKNOWN);
    EXPECT_EQ(key_named(""), SDLK_UNKNOWN);
}

TEST(KeyConfig, AnEmptyFileOrCommentsKeepTheDefaults) {
    EXPECT_TRUE(same(parse(""), default_keymap()));
    EXPECT_TRUE(same(parse("# nothing here\n\n   \n\t# indented comment\n"), default_keymap()));
    // The comparisons above hold whatever the defaults are. These pin a few that later tests build
    // on, such as z for CROSS, which a refused line must leave in place.
    KeyMap d = default_keymap();
    EXPECT_EQ(keys_of(d, "CROSS"), (Keys{SDLK_z}));
    EXPECT_EQ(keys_of(d, "SELECT"), (Keys{SDLK_RETURN, SDLK_v}));
    EXPECT_EQ(keys_of(d, "STICK_LEFT"), (Keys{SDLK_j}));
}

TEST(KeyConfig, ALineGivesAButtonItsKeysInAnyCase) {
    KeyMap m = parse("cross = p Return\r\n  Start=F1\nSTICK_UP = w\n");
    EXPECT_EQ(keys_of(m, "CROSS"), (Keys{SDLK_p, SDLK_RETURN}));
    EXPECT_EQ(keys_of(m, "START"), (Keys{SDLK_F1}));
    EXPECT_EQ(keys_of(m, "STICK_UP"), (Keys{SDLK_w}));
    // Keys given to one button are taken from the defaults of the others.
    EXPECT_EQ(keys_of(m, "SELECT"), (Keys{SDLK_v}));
    // Losing every default leaves a control with no key, and that is not a problem: parse() would
    // have failed the test on one.
    EXPECT_EQ(keys_of(m, "RTRIGGER"), Keys{});
    // The rest as they were.
    EXPECT_EQ(keys_of(m, "CIRCLE"), (Keys{SDLK_x}));
    EXPECT_EQ(keys_of(m, "STICK_DOWN"), (Keys{SDLK_k}));
}

// The keys change places: z is CROSS's by default and goes to RTRIGGER on the last line, while
// CROSS gets w on the second. Each key has to leave whichever control held it by default.
TEST(KeyConfig, TheAzertyExampleMovesTheClusterAndTheSamplesFollow) {
    KeyMap m = parse("SQUARE = q\nCROSS = w\nLTRIGGER = a\nRTRIGGER = z\n");
    EXPECT_EQ(keys_of(m, "SQUARE"), (Keys{SDLK_q}));
    EXPECT_EQ(keys_of(m, "CROSS"), (Keys{SDLK_w}));
    EXPECT_EQ(keys_of(m, "LTRIGGER"), (Keys{SDLK_a}));
    EXPECT_EQ(keys_of(m, "RTRIGGER"), (Keys{SDLK_z}));
    EXPECT_EQ(keys_of(m, "TRIANGLE"), (Keys{SDLK_s}));

    std::vector<Uint8> held(SDLK_LAST, 0);
    auto sample = [&](SDLKey key) {
        std::fill(held.begin(), held.end(), 0);
        held[key] = 1;
        return sample_from_devices(m, held.data(), int(held.size()), PadState{});
    };
    // One key, one button: a key left in two places would be a combination, which does nothing.
    EXPECT_EQ(sample(SDLK_w).Buttons, uint32_t(PSP_CTRL_CROSS));
    EXPECT_EQ(sample(SDLK_z).Buttons, uint32_t(PSP_CTRL_RTRIGGER));
    EXPECT_EQ(sample(SDLK_q).Buttons, uint32_t(PSP_CTRL_SQUARE));
    EXPECT_EQ(sample(SDLK_a).Buttons, uint32_t(PSP_CTRL_LTRIGGER));
}

TEST(KeyConfig, StickDirectionsMoveTheStick) {
    // [2] is the keypad's 2. A key pushes its axis to the end, 0 for left and 255 for down.
    KeyMap m = parse("STICK_LEFT = left_shift\nSTICK_DOWN = [2]\n");
    std::vector<Uint8> held(SDLK_LAST, 0);
    held[SDLK_LSHIFT] = held[SDLK_KP2] = 1;
    SceCtrlData s = sample_from_devices(m, held.data(), int(held.size()), PadState{});
    EXPECT_EQ(s.Lx, 0);
    EXPECT_EQ(s.Ly, 255);
    EXPECT_EQ(s.Buttons, 0u);
    // With left shift still down, Lx would be 0 whatever j did.
    held[SDLK_LSHIFT] = held[SDLK_KP2] = 0;
    held[SDLK_j] = 1;  // no longer the stick's
    s = sample_from_devices(m, held.data(), int(held.size()), PadState{});
    EXPECT_EQ(s.Lx, 128);
}

TEST(KeyConfig, BadLinesAreReportedAndLeftOutWhole) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // The reasons are compared whole, so new wording in the parser has to be copied here. In
    // 'CROSS = p nokey' the good p is dropped with the bad word, and f11 is refused although
    // key_named knows it.
    const Case cases[] = {
        {"CROSS p", "expected BUTTON = KEY [KEY...], not 'CROSS p'"},
        {"JUMP = p",
         "no button named 'JUMP' (the buttons: UP DOWN LEFT RIGHT CROSS CIRCLE SQUARE TRIANGLE "
         "LTRIGGER RTRIGGER START SELECT STICK_LEFT STICK_RIGHT STICK_UP STICK_DOWN)"},
        {"= p",
         "no button named '' (the buttons: UP DOWN LEFT RIGHT CROSS CIRCLE SQUARE TRIANGLE "
         "LTRIGGER RTRIGGER START SELECT STICK_LEFT STICK_RIGHT STICK_UP STICK_DOWN)"},
        {"CROSS =", "no key given, CROSS keeps its keys"},
        {"CROSS = p nokey", "no key named 'nokey', CROSS keeps its keys"},
        {"CROSS = page up", "no key named 'page', CROSS keeps its keys"},
        {"CROSS = f11", "f11 switches fullscreen and can't be a button, CROSS keeps its keys"},
    };
    for (const auto& c : cases) {
        std::vector<KeyConfigProblem> problems;
        // A good line on each side: both still apply.
        KeyMap m = parse(std::string("CIRCLE = o\n") + c.line + "\nSQUARE = u\n", &problems);
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_EQ(problems[0].line, 2) << c.line;
        EXPECT_EQ(problems[0].reason, c.reason) << c.line;
        EXPECT_EQ(keys_of(m, "CROSS"), (Keys{SDLK_z})) << c.line;
        EXPECT_EQ(keys_of(m, "CIRCLE"), (Keys{SDLK_o})) << c.line;
        EXPECT_EQ(keys_of(m, "SQUARE"), (Keys{SDLK_u})) << c.line;
    }
}

TEST(KeyConfig, ConflictsBetweenLinesKeepTheFirst) {
    std::vector<KeyConfigProblem> problems;
    KeyMap m = parse("CROSS = p\n# a comment counts as a line\nCIRCLE = p o\nCROSS = m\n", &problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].line, 3);
    EXPECT_EQ(problems[0].reason, "p is CROSS's already, on line 1, CIRCLE keeps its keys");
    EXPECT_EQ(problems[1].line, 4);
    EXPECT_EQ(problems[1].reason, "CROSS was given its keys on line 1 already");
    EXPECT_EQ(keys_of(m, "CROSS"), (Keys{SDLK_p}));
    EXPECT_EQ(keys_of(m, "CIRCLE"), (Keys{SDLK_x}));
    // '=' and '#' are keys too, after the first '='.
    EXPECT_EQ(keys_of(parse("CROSS = = #\n"), "CROSS"), (Keys{SDLK_EQUALS, SDLK_HASH}));
    // A key said twice on its own line is one key.
    EXPECT_EQ(keys_of(parse("START = space space F2\n"), "START"), (Keys{SDLK_SPACE, SDLK_F2}));
}

TEST(KeyConfig, ThePathFollowsTheXdgRules) {
    struct Case {
        const char* config_home;  // nullptr: unset
        const char* home;
        const char* path;
    };
    const Case cases[] = {
        {"/cfg", "/home/p", "/cfg/pellorix/keys.conf"},
        {nullptr, "/home/p", "/home/p/.config/pellorix/keys.conf"},
        {"", "/home/p", "/home/p/.config/pellorix/keys.conf"},
        {"relative/cfg", "/home/p", "/home/p/.config/pellorix/keys.conf"},  // ignored, as the rules say
    };
    // Copies are taken because setenv may invalidate the pointer getenv gave.
    std::string saved_config = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    // An unset variable and an empty one both save as an empty string; this tells them apart at
    // the end.
    bool had_config = getenv("XDG_CONFIG_HOME");
    std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
    for (const auto& c : cases) {
        if (c.config_home)
            setenv("XDG_CONFIG_HOME", c.config_home, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", c.home, 1);
        // A failed EXPECT does not leave the test, so the variables are still put back below.
        EXPECT_EQ(key_config_path(), c.path) << (c.config_home ? c.config_home : "(unset)");
    }
    if (had_config)
        setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", saved_home.c_str(), 1);
}
