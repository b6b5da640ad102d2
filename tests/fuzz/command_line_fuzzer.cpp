// libFuzzer target: any text as a command line, split into arguments at each
// NUL or line break. What the options take reads back the same when written
// out again, and the whole start-up path of the command line agrees with it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/command_line.h"
#include "platform/host/options.h"

namespace {
// HOME and the XDG folders point into a folder of the fuzzer's own, holding
// one keys.conf, gone at the end: the player's own files are never read.
std::string home, config_dir, keys_conf;

void remove_home() {
    if (home.empty()) return;
    unlink(keys_conf.c_str());
    rmdir(config_dir.c_str());
    rmdir((home + "/config").c_str());
    rmdir(home.c_str());
}

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "command line fuzzer: %s\n", what);
    remove_home();
    std::abort();
}

void make_home() {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/pellorix-fuzz-XXXXXX";
    if (!mkdtemp(templ.data())) broken("no folder for HOME");
    home = templ;
    config_dir = home + "/config/pellorix";
    keys_conf = config_dir + "/keys.conf";
    if (mkdir((home + "/config").c_str(), 0700) != 0 || mkdir(config_dir.c_str(), 0700) != 0)
        broken("no config folder");
    FILE* f = std::fopen(keys_conf.c_str(), "w");
    if (!f) broken("no keys.conf");
    std::fputs("SQUARE = q\nCROSS = w\nLTRIGGER = a\nRTRIGGER = z\n", f);
    std::fclose(f);
    std::atexit(remove_home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
}

struct Line {
    std::vector<std::string> args;
    std::vector<char*> argv;
    explicit Line(std::vector<std::string> a) : args(std::move(a)) {
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
    }
    int argc() const { return int(args.size()); }
};

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> args{"/games/pellorix"};
    std::string arg;
    for (char c : text) {
        if (c == '\0' || c == '\n') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += c;
        }
    }
    if (!arg.empty()) args.push_back(arg);
    return args;
}

std::vector<std::string> written(const ConsoleOptions& o) {
    std::vector<std::string> args{"/games/pellorix"};
    if (o.help) args.push_back("--help");
    if (o.version) args.push_back("--version");
    if (o.fullscreen) args.push_back("--fullscreen");
    if (o.scale) args.insert(args.end(), {"--scale", std::to_string(o.scale)});
    if (!o.record.empty()) args.insert(args.end(), {"--record", o.record});
    if (!o.replay.empty()) args.insert(args.end(), {"--replay=" + o.replay});
    return args;
}

bool same(const ConsoleOptions& a, const ConsoleOptions& b) {
    return a.help == b.help && a.version == b.version && a.fullscreen == b.fullscreen && a.scale == b.scale &&
           a.record == b.record && a.replay == b.replay;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    make_home();
    // --help's text, at every run that asks for it.
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0) broken("no /dev/null");
    close(null);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Line line(split(std::string(reinterpret_cast<const char*>(data), size)));
    ConsoleOptions options;
    const std::string wrong = parse_options(line.argc(), line.argv.data(), options);
    if (!wrong.empty()) {
        if (wrong.find('\n') != std::string::npos) broken("a complaint of more than one line");
        return 0;
    }
    if (options.scale != 0 && (options.scale < min_scale || options.scale > max_scale)) broken("a scale out of range");

    Line again(written(options));
    ConsoleOptions read_back;
    if (!parse_options(again.argc(), again.argv.data(), read_back).empty())
        broken("the options written out are refused");
    if (!same(options, read_back)) broken("the options written out read back as others");

    // The same arguments through the start-up's own call, which reads keys.conf too.
    int status = take_command_line(line.argc(), line.argv.data(), line.args[0]);
    if (status != (options.help || options.version ? 0 : -1))
        broken("the start-up's status disagrees with the options");
    if (status == -1 && (record_option() != options.record || replay_option() != options.replay))
        broken("the start-up kept other files than the options name");
    return 0;
}
