#include "platform/host/options.h"

namespace {
enum class Takes { nothing, number, file };

struct Option {
    const char* name;
    Takes takes;
};
// clang-format off
constexpr Option options_known[] = {
    {"--help", Takes::nothing},       {"-h", Takes::nothing},       {"--version", Takes::nothing},
    {"--fullscreen", Takes::nothing}, {"--window", Takes::nothing},    {"--scale", Takes::number},
    {"--record", Takes::file},        {"--replay", Takes::file},    {"--verify", Takes::file},
};
// clang-format on

const Option* option_named(const std::string& name) {
    for (const auto& o : options_known)
        if (name == o.name) return &o;
    return nullptr;
}

const std::string scale_range = "a number from " + std::to_string(min_scale) + " to " + std::to_string(max_scale);

// A whole number in [min_scale, max_scale], in digits only.
bool read_scale(const std::string& text, int& scale) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    int value = std::stoi(text);
    if (value < min_scale || value > max_scale) return false;
    scale = value;
    return true;
}
}  // namespace

std::string parse_options(int argc, char** argv, ConsoleOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.size() < 2 || arg[0] != '-') return "unexpected argument '" + arg + "'";
        std::string name = arg, value;
        bool has_value = false;
        if (size_t equals = arg.find('='); equals != std::string::npos && arg.rfind("--", 0) == 0) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            has_value = true;
        }
        const Option* option = option_named(name);
        if (!option) return "unknown option '" + name + "'";
        if (option->takes == Takes::nothing) {
            if (has_value) return name + " takes no value";
            if (name == "--help" || name == "-h") options.help = true;
            if (name == "--version") options.version = true;
            if (name == "--fullscreen" || name == "--window") {
                options.fullscreen = name == "--fullscreen";
                options.window = name == "--window";
            }
            continue;
        }
        if (!has_value) {
            if (i + 1 >= argc) return name + " needs " + (option->takes == Takes::file ? "a file" : scale_range);
            value = argv[++i];
        }
        if (option->takes == Takes::file) {
            if (value.empty()) return name + " needs a file";
            (name == "--record" ? options.record : name == "--replay" ? options.replay : options.verify) = value;
            continue;
        }
        if (!read_scale(value, options.scale)) return name + " takes " + scale_range + ", not '" + value + "'";
    }
    if (!options.verify.empty() && !options.replay.empty()) return "--verify and --replay each play a recording: give one";
    return "";
}
