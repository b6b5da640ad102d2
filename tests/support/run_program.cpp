/*
 * Makes folders for tests, runs a program in one as a child process, and gathers its exit status
 * and output. run_in builds the whole environment and argument list first, then forks, polls until
 * the child ends or its time runs out, and reads the files it left. Folders made here go on a
 * shared list, which a gtest listener empties after each test, so a folder stays readable for the
 * whole of the test that made it. Sanitizer reports found after a run are added to the current
 * test as failures.
 */
#include "tests/support/run_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace test_support {

// lstat looks at the name itself, so a link counts as existing even when its target is gone.
bool file_exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Compares the target of each /proc/PID/exe link with program, which therefore has to be an
// absolute path with its links resolved. Entries that are not processes, or whose link can't be
// read, are passed over. When several processes match, the last one listed is returned.
int find_process(const std::string& program) {
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    int found = 0;
    while (dirent* e = readdir(proc)) {
        char exe[PATH_MAX];
        std::string link = std::string("/proc/") + e->d_name + "/exe";
        ssize_t n = readlink(link.c_str(), exe, sizeof exe - 1);
        if (n <= 0) continue;
        // readlink writes no terminating null; the read above left one byte free for it.
        exe[n] = '\0';
        if (program == exe) found = std::atoi(e->d_name);
    }
    closedir(proc);
    return found;
}

// FTW_DEPTH visits a folder's contents before the folder, which must be empty to be removed.
// FTW_PHYS doesn't follow links: without it, sweeping a sandbox would go through its data link and
// delete the source's own data.
void remove_tree(const std::string& path) {
    nftw(
        path.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

// Keeps the folders still to be read in a list of relative paths, starting with "" for root
// itself. With lstat, a link to a folder is listed but not entered, so a sandbox's data link gives
// one entry.
std::vector<std::string> list_tree(const std::string& root) {
    std::vector<std::string> found;
    std::vector<std::string> todo{""};
    while (!todo.empty()) {
        std::string rel = todo.back();
        todo.pop_back();
        DIR* dir = opendir((root + "/" + rel).c_str());
        if (!dir) continue;
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            std::string path = rel.empty() ? name : rel + "/" + name;
            found.push_back(path);
            struct stat st;
            if (lstat((root + "/" + path).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) todo.push_back(path);
        }
        closedir(dir);
    }
    // readdir gives no particular order; copy_tree relies on this sort.
    std::sort(found.begin(), found.end());
    return found;
}

namespace {
constexpr const char* sanitizer_log = "sanitizer";

// The sanitizers' reports in dir: files named sanitizer.PID.
std::vector<std::string> sanitizer_reports(const std::string& dir) {
    std::vector<std::string> reports;
    DIR* d = opendir(dir.c_str());
    if (!d) return reports;
    const std::string prefix = std::string(sanitizer_log) + ".";
    while (dirent* e = readdir(d))
        if (std::string(e->d_name).rfind(prefix, 0) == 0) reports.push_back(read_file(dir + "/" + e->d_name));
    closedir(d);
    return reports;
}
}  // namespace

namespace {
// The folders made for the test now running: a test that passes takes them
// away, so that a run leaves nothing behind; one that fails keeps them for
// reading, and says where they are.
std::vector<std::string>& folders_made() {
    // Inside a function, so that it is built at first use, whatever the order in which static
    // objects are set up.
    static std::vector<std::string> made;
    return made;
}
std::string made_for_this_test(const std::string& dir) {
    folders_made().push_back(dir);
    return dir;
}
class Sweeper : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& test) override {
        for (const auto& dir : folders_made()) {
            if (test.result()->Failed())
                std::fprintf(stderr, "kept for reading: %s\n", dir.c_str());
            else
                remove_tree(dir);
        }
        folders_made().clear();
    }
};
// Its initialiser runs before main and so registers the listener without any call from the tests.
// gtest owns the Sweeper from then on and deletes it.
const bool sweeper_listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Sweeper);
    return true;
}();
}  // namespace

static void copy_executable(const std::string& from, const std::string& to) {
    write_file(to, read_file(from));
    chmod(to.c_str(), 0755);
}

std::string make_sandbox() {
    std::string root = std::string(PELLORIX_BUILD_DIR) + "/sandboxes";
    // The result is not looked at because the folder is usually there from an earlier run; if it
    // can't be made, mkdtemp fails below.
    mkdir(root.c_str(), 0755);
    std::string templ = root + "/run-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in a
    // null.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    std::string dir = buf.data();
    copy_executable(PELLORIX_BIN, dir + "/pellorix");
    std::string data = std::string(PELLORIX_SOURCE_DIR) + "/data";
    if (symlink(data.c_str(), (dir + "/data").c_str()) != 0) throw std::runtime_error("symlink failed");
    return made_for_this_test(dir);
}

std::string make_temp_dir() {
    char templ[] = "/tmp/pellorix-test-XXXXXX";
    if (!mkdtemp(templ)) throw std::runtime_error("mkdtemp failed");
    // mkdtemp makes the folder for its owner alone (0700); this lets other users in.
    chmod(templ, 0755);
    return made_for_this_test(templ);
}

// Needs list_tree's sorted order: a folder such as "a" comes before "a/b", so it exists by the
// time its files are written.
static void copy_tree(const std::string& from, const std::string& to) {
    mkdir(to.c_str(), 0755);
    for (const auto& entry : list_tree(from)) {
        struct stat st;
        if (stat((from + "/" + entry).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            mkdir((to + "/" + entry).c_str(), 0755);
        else
            write_file(to + "/" + entry, read_file(from + "/" + entry));
    }
}

std::string make_open_sandbox() {
    std::string dir = make_temp_dir();
    copy_executable(PELLORIX_BIN, dir + "/pellorix");
    copy_tree(std::string(PELLORIX_SOURCE_DIR) + "/data", dir + "/data");
    return dir;
}

ProgramRun run_in(const std::string& sandbox, const Options& options) {
    ProgramRun run;
    run.dir = sandbox;
    std::string start = options.start_dir.empty() ? sandbox : options.start_dir;

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        // Settings from the developer's own shell are dropped, so that a run sees only those added
        // below and in options.env.
        if (kv.rfind("PELLORIX_", 0) == 0 || kv.rfind("SDL_", 0) == 0) continue;
        if (kv.rfind("XDG_CONFIG_HOME=", 0) == 0 || kv.rfind("XDG_DATA_HOME=", 0) == 0) continue;
        env.push_back(kv);
    }
    env.push_back("SDL_VIDEODRIVER=dummy");
    if (options.disk_audio) {
        env.push_back("SDL_AUDIODRIVER=disk");
        env.push_back("SDL_DISKAUDIOFILE=" + sandbox + "/audio.raw");
    } else {
        env.push_back("SDL_AUDIODRIVER=dummy");
    }
    env.push_back("PELLORIX_TRACE=" + sandbox + "/trace.txt");
    // The player's own keys.conf and game folder stay out of the tests.
    env.push_back("XDG_CONFIG_HOME=" + sandbox + "/config");
    env.push_back("XDG_DATA_HOME=" + sandbox + "/share");
    if (!options.script.empty()) {
        write_file(sandbox + "/script.txt", options.script);
        env.push_back("PELLORIX_CONTROLLER=" + sandbox + "/script.txt");
    }
    // Later settings replace earlier ones: getenv would find the first.
    for (const auto& kv : options.env) {
        const bool unset = kv.find('=') == std::string::npos;
        // The "=" is kept in the name so that only the whole name matches: "FOO" becomes "FOO=",
        // which removes "FOO=1" and leaves "FOOD=1".
        std::string name = unset ? kv + "=" : kv.substr(0, kv.find('=') + 1);
        env.erase(std::remove_if(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; }),
                  env.end());
        if (!unset) env.push_back(kv);
    }
    // A sanitizer build's program writes its findings beside it: its stderr
    // is a log file by then, and /dev/null after the clean-up.
    for (const char* tool : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        std::string name = std::string(tool) + "=";
        auto given = std::find_if(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        // Flags already given are kept in front, and log_path goes last, so that it wins over an
        // earlier one: "ASAN_OPTIONS=a=1" becomes "ASAN_OPTIONS=a=1:log_path=...".
        std::string flags = given == env.end() ? "" : given->substr(name.size()) + ":";
        if (given != env.end()) env.erase(given);
        env.push_back(name + flags + "log_path=" + sandbox + "/" + sanitizer_log);
    }

    std::string program = options.program.empty() ? sandbox + "/pellorix" : options.program;
    std::vector<std::string> args{program};
    args.insert(args.end(), options.args.begin(), options.args.end());
    // These pointers lead into the strings of args and env, so neither vector may change from here
    // until execve.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& kv : env) envp.push_back(kv.data());
    envp.push_back(nullptr);

    // Looked up before the fork: the child may only make plain system calls.
    const passwd* nobody = options.as_nobody && getuid() == 0 ? getpwnam("nobody") : nullptr;
    uid_t nobody_uid = nobody ? nobody->pw_uid : 0;
    gid_t nobody_gid = nobody ? nobody->pw_gid : 0;
    std::string err_path = sandbox + "/terminal.err", out_path = sandbox + "/terminal.out";
    pid_t pid = fork();
    if (pid == 0) {
        // Opened before the change of user, since nobody may have no right to create files in the
        // sandbox.
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) dup2(out, 1);
        // The order matters: once setuid has given up root, the groups can no longer be changed.
        if (nobody && (setgroups(0, nullptr) != 0 || setgid(nobody_gid) != 0 || setuid(nobody_uid) != 0)) _exit(125);
        if (chdir(start.c_str()) != 0) _exit(126);
        if (options.file_size_limit > 0) {
            // As a full disk: the write fails (EFBIG) rather than the signal ending the program.
            signal(SIGXFSZ, SIG_IGN);
            // The limit and the ignored signal both outlast execve, so they hold for the program
            // itself.
            const rlimit limit{rlim_t(options.file_size_limit), rlim_t(options.file_size_limit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(124);
        }
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. The statuses from 124 to 127 tell which step stopped the
        // child: the size limit, the user, the start folder or the program.
        _exit(127);
    }
    int wstatus = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
    auto terminate_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.terminate_after_ms);
    // Starts true when no SIGTERM is wanted, so the loop never sends one.
    bool terminated = options.terminate_after_ms <= 0;
    for (;;) {
        pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) break;
        if (!terminated && std::chrono::steady_clock::now() >= terminate_at) {
            kill(pid, SIGTERM);
            terminated = true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Waits without WNOHANG, so that the killed child is reaped and wstatus is filled in
            // before it is read.
            waitpid(pid, &wstatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A program killed at the deadline gives 128 + 9 = 137; one ended by an unhandled SIGTERM
    // gives 128 + 15 = 143.
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.terminal_err = read_file(err_path);
    run.terminal_out = read_file(out_path);
    // ADD_FAILURE doesn't stop the test: the caller still gets its run, and the failed test keeps
    // the folder.
    for (const std::string& report : sanitizer_reports(sandbox))
        ADD_FAILURE() << "the program's sanitizers found:\n" << report;
    return run;
}

ProgramRun run_pellorix(const Options& options) { return run_in(make_sandbox(), options); }

}  // namespace test_support
