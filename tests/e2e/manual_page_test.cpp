// The manual page (made from desktop/pellorix.6.in), docs/playing.md and
// docs/differences.md against the table of options that --help is made from
// (platform/host/options.h): every option, with its value's name, and no
// other, in the page's SYNOPSIS and OPTIONS, in playing.md's table and usage
// and in differences.md's Options; and every environment variable that
// build/pellorix --help names in the page's ENVIRONMENT. The page is read as
// man shows it: font macros and escapes taken out, tags as the lines after .TP.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/command_line.h"
#include "platform/host/options.h"
#include "tests/support/run_program.h"

using namespace test_support;

namespace {
// An option as the docs write it: "--scale N", "--help".
std::string written(const Option& o) {
    return o.takes == Takes::nothing ? o.name : std::string(o.name) + " " + value_name(o.takes);
}

bool known_option(const std::string& word) {
    for (int i = 0; i < option_count; ++i)
        if (word == options_known[i].name || word == options_known[i].alias) return true;
    return false;
}

// A word that looks like an option: -h, --scale (and not a dash of prose).
bool option_like(const std::string& word) {
    return word.size() >= 2 && word[0] == '-' && word != "--" && std::isalpha(static_cast<unsigned char>(word.back()));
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
bool names_option(const std::vector<std::string>& words, const Option& o) {
    const std::string value = value_name(o.takes);
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i] == o.name && (value.empty() || (i + 1 < words.size() && words[i + 1] == value))) return true;
    return false;
}

bool names(const std::vector<std::string>& words, const std::string& word) {
    for (const std::string& w : words)
        if (w == word) return true;
    return false;
}

// The `code` spans of a text.
std::vector<std::string> code_spans(const std::string& text) {
    std::vector<std::string> spans;
    for (size_t at = text.find('`'); at != std::string::npos; at = text.find('`', at)) {
        size_t end = text.find('`', at + 1);
        if (end == std::string::npos) break;
        spans.push_back(text.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return spans;
}

std::string doc(const std::string& name) { return read_file(std::string(PELLORIX_SOURCE_DIR) + "/docs/" + name); }

std::string help_text() {
    ProgramRun run = run_pellorix({.args = {"--help"}});
    EXPECT_EQ(run.status, 0) << run.terminal_err;
    return run.terminal_out;
}

std::map<std::string, Section> manual() {
    return manual_sections(read_file(std::string(PELLORIX_BUILD_DIR) + "/desktop/pellorix.6"));
}
}  // namespace

TEST(ManualPage, NamesEveryOptionInItsSynopsisAndOptionsAndNoOther) {
    std::map<std::string, Section> page = manual();
    ASSERT_TRUE(page.count("SYNOPSIS") && page.count("OPTIONS")) << "no SYNOPSIS or OPTIONS in the manual page";
    std::vector<std::string> synopsis = words_of(page["SYNOPSIS"].text);
    for (int i = 0; i < option_count; ++i) {
        const Option& o = options_known[i];
        EXPECT_TRUE(names_option(synopsis, o))
            << "the manual's SYNOPSIS has no " << written(o) << ":" << page["SYNOPSIS"].text;
        bool tagged = false;
        for (const std::string& tag : page["OPTIONS"].tags) {
            std::vector<std::string> words = words_of(tag);
            tagged = tagged || (names_option(words, o) && (!*o.alias || names(words, o.alias)));
        }
        EXPECT_TRUE(tagged) << "the manual's OPTIONS has no entry for " << written(o)
                            << (*o.alias ? std::string(" with ") + o.alias : "");
    }
    std::vector<std::string> words = synopsis;
    for (const std::string& tag : page["OPTIONS"].tags)
        for (const std::string& word : words_of(tag)) words.push_back(word);
    for (const std::string& word : words) {
        EXPECT_TRUE(!option_like(word) || known_option(word)) << "the manual names " << word << ", which is no option";
    }
}

// Its usage as --help writes it, and a row for each option in its table.
TEST(OptionDocs, PlayingMdHasTheUsageAndARowForEveryOptionAndNoOther) {
    const std::string playing = doc("playing.md");
    std::string usage = usage_text();
    for (const char* lead : {"Usage: ", "       "})
        for (size_t at = 0; (at = usage.find(lead, at)) != std::string::npos;)
            usage.erase(at, std::string(lead).size());
    EXPECT_NE(playing.find("```\n" + usage + "```\n"), std::string::npos) << "playing.md's usage is not --help's:\n"
                                                                          << usage;

    // The first cell of each row of the table of options.
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(playing);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("| `-", 0) == 0) rows.push_back(code_spans(line.substr(0, line.find('|', 1))));
    ASSERT_FALSE(rows.empty()) << "no table of options in playing.md";
    for (int i = 0; i < option_count; ++i) {
        const Option& o = options_known[i];
        bool found = false;
        for (const auto& row : rows) found = found || (names(row, written(o)) && (!*o.alias || names(row, o.alias)));
        EXPECT_TRUE(found) << "playing.md's table has no row for " << written(o)
                           << (*o.alias ? std::string(" with ") + o.alias : "");
    }
    for (const auto& row : rows)
        for (const std::string& span : row) {
            std::string name = span.substr(0, span.find(' '));
            EXPECT_TRUE(known_option(name)) << "playing.md's table names " << span << ", which is no option";
        }
}

TEST(OptionDocs, DifferencesMdNamesEveryOptionAndNoOther) {
    const std::string differences = doc("differences.md");
    const std::string lead = "- **Options.**";
    size_t start = differences.find(lead);
    ASSERT_NE(start, std::string::npos) << "no " << lead << " in differences.md";
    size_t end = differences.find("\n- ", start + lead.size());
    std::vector<std::string> spans = code_spans(differences.substr(start, end - start));
    for (int i = 0; i < option_count; ++i) {
        const Option& o = options_known[i];
        EXPECT_TRUE(names(spans, written(o))) << "differences.md's Options has no `" << written(o) << "`";
        if (*o.alias) {
            EXPECT_TRUE(names(spans, o.alias)) << "differences.md's Options has no `" << o.alias << "`";
        }
    }
    for (const std::string& span : spans) {
        const std::string name = span.substr(0, span.find(' '));
        EXPECT_TRUE(!option_like(name) || known_option(name))
            << "differences.md's Options names " << span << ", which is no option";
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
    // Its first line asks man for tbl, which the controls' table needs.
    const size_t first_end = page.find('\n');
    EXPECT_EQ(page.substr(0, first_end), "'\\\" t");
    const std::string title = page.substr(first_end + 1, page.find('\n', first_end + 1) - first_end - 1);
    EXPECT_EQ(title.rfind(".TH PELLORIX 6 ", 0), 0u) << title;
    EXPECT_NE(title.find("\"Pellorix " PELLORIX_VERSION "\""), std::string::npos) << title;
}
