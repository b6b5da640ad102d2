// The manual page (made from desktop/pellorix.6.in) against what build/pellorix --help
// prints: every option, with its value's name, in SYNOPSIS and OPTIONS, and
// every environment variable in ENVIRONMENT. The page is read as man shows
// it: font macros and escapes taken out, tags as the lines after .TP.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

using namespace test_support;

namespace {
struct HelpOption {
    std::string name;   // --scale
    std::string value;  // N, or "" for an option that takes none
};

// "  --scale N     a window..." in the block after "Options:".
std::vector<HelpOption> help_options(const std::string& help) {
    std::vector<HelpOption> options;
    std::istringstream in(help);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "Options:") {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (line.empty()) break;
        if (line.rfind("  -", 0) != 0) continue;  // the line before's description, carried on
        // "--help, -h": each name an option of its own.
        std::istringstream words(line);
        std::vector<std::string> names;
        std::string word;
        while (words >> word) {
            const bool more = word.back() == ',';
            names.push_back(more ? word.substr(0, word.size() - 1) : word);
            if (!more) break;
        }
        std::string value;
        if (words >> word && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos) value = word;
        for (const std::string& name : names) options.push_back({name, value});
    }
    return options;
}

// "  NAME=VALUE  ..." in the block after the line naming the environment;
// a line may give more than one.
std::vector<std::string> help_environment(const std::string& help) {
    std::vector<std::string> names;
    std::istringstream in(help);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("(environment") != std::string::npos) {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (line.empty()) break;
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            size_t equals = word.find('=');
            if (equals == std::string::npos || equals == 0) break;  // the description
            names.push_back(word.substr(0, equals));
        }
    }
    return names;
}

// The arguments of a macro line, with roff's double quotes.
std::vector<std::string> macro_arguments(const std::string& rest) {
    std::vector<std::string> args;
    size_t i = 0;
    while (i < rest.size()) {
        if (rest[i] == ' ') {
            ++i;
            continue;
        }
        std::string arg;
        if (rest[i] == '"') {
            for (++i; i < rest.size() && rest[i] != '"'; ++i) arg += rest[i];
            ++i;
        } else {
            for (; i < rest.size() && rest[i] != ' '; ++i) arg += rest[i];
        }
        args.push_back(arg);
    }
    return args;
}

std::string unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (char c = text[++i]) {
            case '-': out += '-'; break;
            case 'e': out += '\\'; break;
            case '&': break;       // a zero-width mark
            case 'f': ++i; break;  // \fB, \fR: a change of font
            case '(':
                i += 2;
                out += '?';
                break;  // \(mu: a special character
            default: out += '\\'; out += c;
        }
    }
    return out;
}

// One line of the page as man shows it: font macros joined (B, I: with
// spaces; BR, IR and the like: alternating, without), escapes read.
std::string shown(const std::string& line) {
    if (line.empty() || line[0] != '.') return unescaped(line);
    size_t space = line.find(' ');
    std::string macro = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    std::vector<std::string> args = macro_arguments(space == std::string::npos ? "" : line.substr(space + 1));
    std::string text;
    bool alternating = macro.size() == 2 && std::string("BIR").find(macro[0]) != std::string::npos &&
                       std::string("BIR").find(macro[1]) != std::string::npos;
    if (!alternating && macro != "B" && macro != "I" && macro != "R") return "";
    for (const std::string& arg : args) text += (text.empty() || alternating ? "" : " ") + arg;
    return unescaped(text);
}

struct Section {
    std::string text;               // every line shown, joined by spaces
    std::vector<std::string> tags;  // the lines after .TP, shown
};

std::map<std::string, Section> manual_sections(const std::string& page) {
    std::map<std::string, Section> sections;
    Section* section = nullptr;
    bool tag_next = false;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SH ", 0) == 0) {
            std::vector<std::string> name = macro_arguments(line.substr(4));
            section = &sections[name.empty() ? "" : name[0]];
            continue;
        }
        if (!section) continue;
        if (line == ".TP") {
            tag_next = true;
            continue;
        }
        std::string text = shown(line);
        if (tag_next) section->tags.push_back(text);
        tag_next = false;
        section->text += " " + text;
    }
    return sections;
}

// The words of a text, brackets and bars taken for spaces.
std::vector<std::string> words_of(std::string text) {
    for (char& c : text)
        if (c == '[' || c == ']' || c == '|' || c == ',') c = ' ';
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The option, followed by its value's name when it takes one.
bool names_option(const std::vector<std::string>& words, const HelpOption& o) {
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i] == o.name && (o.value.empty() || (i + 1 < words.size() && words[i + 1] == o.value))) return true;
    return false;
}

std::string help_text() {
    ProgramRun run = run_pellorix({.args = {"--help"}});
    EXPECT_EQ(run.status, 0) << run.terminal_err;
    return run.terminal_out;
}

std::map<std::string, Section> manual() {
    return manual_sections(read_file(std::string(PELLORIX_BUILD_DIR) + "/desktop/pellorix.6"));
}
}  // namespace

TEST(ManualPage, NamesEveryOptionOfHelpInItsSynopsisAndOptions) {
    std::vector<HelpOption> options = help_options(help_text());
    ASSERT_FALSE(options.empty()) << "no options read from --help";
    std::map<std::string, Section> page = manual();
    ASSERT_TRUE(page.count("SYNOPSIS") && page.count("OPTIONS")) << "no SYNOPSIS or OPTIONS in the manual page";
    std::vector<std::string> synopsis = words_of(page["SYNOPSIS"].text);
    for (const HelpOption& o : options) {
        std::string as_written = o.name + (o.value.empty() ? "" : " " + o.value);
        EXPECT_TRUE(names_option(synopsis, o))
            << "the manual's SYNOPSIS has no " << as_written << ":" << page["SYNOPSIS"].text;
        bool tagged = false;
        for (const std::string& tag : page["OPTIONS"].tags) tagged = tagged || names_option(words_of(tag), o);
        EXPECT_TRUE(tagged) << "the manual's OPTIONS has no entry for " << as_written;
    }
}

TEST(ManualPage, NamesEveryEnvironmentVariableOfHelpInItsEnvironment) {
    std::vector<std::string> names = help_environment(help_text());
    ASSERT_FALSE(names.empty()) << "no environment variables read from --help";
    std::map<std::string, Section> page = manual();
    std::set<std::string> tagged;
    for (const std::string& tag : page["ENVIRONMENT"].tags)
        for (std::string word : words_of(tag)) tagged.insert(word.substr(0, word.find('=')));
    for (const std::string& name : names)
        EXPECT_TRUE(tagged.count(name)) << "the manual's ENVIRONMENT has no entry for " << name;
}

TEST(ManualPage, ItsTitleNamesTheProgramsVersion) {
    const std::string page = read_file(std::string(PELLORIX_BUILD_DIR) + "/desktop/pellorix.6");
    const std::string title = page.substr(0, page.find('\n'));
    EXPECT_EQ(title.rfind(".TH PELLORIX 6 ", 0), 0u) << title;
    EXPECT_NE(title.find("\"Pellorix " PELLORIX_VERSION "\""), std::string::npos) << title;
}
