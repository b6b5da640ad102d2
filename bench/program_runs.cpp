#include "bench/program_runs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench/bench.h"
#include "tests/support/xvfb.h"

extern char** environ;

namespace {

constexpr double banner_ms = 1500;
constexpr int frame_payload = 480 * 272 * 3;
constexpr const char* fixed_time = "time 1700000000\n";
constexpr const char* into_a_game = "1 -\n1 CROSS\n1 -\n1 CROSS\n";

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A directory of its own with a copy of the program and its data beside it:
// the program writes its logs and screenshots where it lies.
std::string sandbox(const ProgramSetup& setup) {
    mkdir(setup.work_dir.c_str(), 0755);
    std::string templ = setup.work_dir + "/run-XXXXXX";
    if (!mkdtemp(templ.data())) return "";
    write_text(templ + "/pellorix", read_text(setup.program));
    chmod((templ + "/pellorix").c_str(), 0755);
    if (symlink(setup.data.c_str(), (templ + "/data").c_str()) != 0) return "";
    return templ;
}

// Play for the given number of samples: the ship flies to and fro and fires
// in every direction, so that every frame differs from the last; with
// screenshot_every, a single UP now and then.
std::string play(long samples, long screenshot_every = 0) {
    static const char* const moves[] = {
        "CIRCLE 255 128", "SQUARE 0 128",   "TRIANGLE 128 0",   "CROSS 128 255",
        "CIRCLE 0 128",   "SQUARE 255 128", "TRIANGLE 128 255", "CROSS 128 0",
    };
    std::string script;
    long done = 0, next_shot = screenshot_every;
    for (int m = 0; done < samples; m = (m + 1) % 8) {
        long n = std::min(10L, samples - done);
        script += std::to_string(n) + " " + moves[m] + "\n";
        done += n;
        if (screenshot_every && done >= next_shot && done < samples) {
            script += "1 UP\n";
            ++done;
            next_shot += screenshot_every;
        }
    }
    return script;
}

struct Running {
    pid_t pid = -1;
    uint64_t started_ns = 0;
};

// This process's environment less what would change a run, with extra_env.
std::vector<std::string> environment(const std::vector<std::string>& extra_env) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        if (kv.rfind("PELLORIX_", 0) == 0 || kv.rfind("SDL", 0) == 0 || kv.rfind("DISPLAY=", 0) == 0 ||
            kv.rfind("LD_PRELOAD=", 0) == 0)
            continue;
        env.push_back(kv);
    }
    env.push_back("SDL_AUDIODRIVER=dummy");
    for (const std::string& kv : extra_env) env.push_back(kv);
    return env;
}

// Starts program with args and the environment env, in dir unless it is "";
// its standard output into out (-1: nowhere), its standard error nowhere.
Running start(const std::string& program, std::vector<std::string> args, std::vector<std::string> env,
              const std::string& dir, int out) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& kv : env) envp.push_back(kv.data());
    envp.push_back(nullptr);
    Running r;
    r.started_ns = now_ns();
    r.pid = fork();
    if (r.pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(out >= 0 ? out : null, 1);
        dup2(null, 2);
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return r;
}

// The copy of the program in dir, played by script.
Running launch(const std::string& dir, const std::string& script, const std::vector<std::string>& extra_env) {
    write_text(dir + "/script.txt", script);
    std::vector<std::string> env = environment(extra_env);
    env.push_back("PELLORIX_CONTROLLER=" + dir + "/script.txt");
    return start(dir + "/pellorix", {}, env, dir, -1);
}

struct Ended {
    int status = -1;
    double peak_rss_mb = 0;
};

// Waits for the run's end until the deadline, calling between() every
// interval_us meanwhile; a run still going then is killed. False when it was.
template <typename Between>
bool wait_until(const Running& r, uint64_t deadline_ns, useconds_t interval_us, int& wstatus, rusage& usage,
                Between between) {
    for (;;) {
        if (wait4(r.pid, &wstatus, WNOHANG, &usage) == r.pid) return true;
        if (now_ns() > deadline_ns) {
            kill(r.pid, SIGKILL);
            wait4(r.pid, &wstatus, 0, &usage);
            return false;
        }
        between();
        usleep(interval_us);
    }
}

// Waits at most timeout_s from now.
Ended wait_for(const Running& r, int timeout_s) {
    Ended e;
    int wstatus = 0;
    rusage usage{};
    wait_until(r, now_ns() + uint64_t(timeout_s) * 1000000000ull, 20000, wstatus, usage, [] {});
    e.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    e.peak_rss_mb = double(usage.ru_maxrss) / 1024.0;
    return e;
}

// User plus system time so far, in seconds, from a stat file of /proc.
double cpu_seconds(const std::string& stat_file) {
    std::string stat = read_text(stat_file);
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    // Fields after the name start at the state (3); utime and stime are 14 and 15.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

struct CpuNow {
    double all = -1, user_main = -1;
};

// The whole process, and its thread named user_main: the first of that name,
// since the threads it starts itself inherit the name.
CpuNow cpu_now(pid_t pid) {
    CpuNow c;
    const std::string proc = "/proc/" + std::to_string(pid);
    c.all = cpu_seconds(proc + "/stat");
    long first = -1;
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator(proc + "/task", ignored)) {
        long tid = std::atol(task.path().filename().c_str());
        if (read_text(task.path().string() + "/comm") != "user_main\n" || (first >= 0 && tid > first)) continue;
        first = tid;
        c.user_main = cpu_seconds(task.path().string() + "/stat");
    }
    return c;
}

double rss_mb(pid_t pid) {
    std::istringstream status(read_text("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// The snaps of a script written into a FIFO mark moments of the run: the
// program blocks on it until this side has read the frame.
struct Markers {
    std::string path;
    int fd = -1;
    explicit Markers(const std::string& dir) : path(dir + "/marks") {
        mkfifo(path.c_str(), 0600);
        // Read and write, so that opening never waits and no writer's close is an end.
        fd = open(path.c_str(), O_RDWR);
    }
    ~Markers() {
        if (fd >= 0) close(fd);
    }
    // Waits for the next snap to start arriving; false after timeout_s.
    bool next(int timeout_s) {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, timeout_s * 1000) > 0;
    }
    void drain_frame() {
        static std::vector<char> buffer(1 << 16);
        size_t wanted = 15 + size_t(frame_payload);  // "P6\n480 272\n255\n" and the pixels
        while (wanted > 0) {
            ssize_t n = read(fd, buffer.data(), std::min(wanted, buffer.size()));
            if (n <= 0) return;
            wanted -= size_t(n);
        }
    }
};

// A run's sandbox, once its figures are read (the data link, not the data).
void remove_sandbox(const std::string& dir) {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// Share of a core between two marks of the script. With keep, the sandbox
// stays, its name there.
ProgramFigures::Cpu cpu_share(const ProgramSetup& setup, const std::string& script_middle,
                              const std::string& script_start, const std::vector<std::string>& env, double seconds,
                              std::string& problems, const char* what, std::string* keep = nullptr) {
    std::string dir = sandbox(setup);
    if (keep) *keep = dir;
    Markers marks(dir);
    std::string script = script_start + "snap marks\n" + script_middle + "snap marks\n1 SELECT\n";
    Running r = launch(dir, script, env);
    // Passes slower than 1/60 s on a busy machine make the run longer.
    int timeout = 3 * int(seconds) + 30;
    ProgramFigures::Cpu share;
    if (marks.next(timeout)) {
        uint64_t t0 = now_ns();
        CpuNow c0 = cpu_now(r.pid);
        marks.drain_frame();
        if (marks.next(timeout)) {
            uint64_t t1 = now_ns();
            CpuNow c1 = cpu_now(r.pid);
            marks.drain_frame();
            double wall = double(t1 - t0) / 1e9;
            share.all = (c1.all - c0.all) / wall;
            if (c0.user_main >= 0 && c1.user_main >= 0) share.user_main = (c1.user_main - c0.user_main) / wall;
        }
    }
    Ended e = wait_for(r, 20);
    if (!keep) remove_sandbox(dir);
    if (share.all < 0 || e.status != 0) {
        problems += std::string(what) + ": the run did not reach its marks in time (exit status " +
                    std::to_string(e.status) + "); ";
        return {};
    }
    return share;
}

// The bare program in a window: its share of a core over `seconds` from its
// first frame, and the renderer it reports.
ProgramFigures::Cpu floor_share(const ProgramSetup& setup, const char* mode, const std::vector<std::string>& env_extra,
                                double seconds, std::string& renderer, std::string& problems) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    Running r = start(setup.floor, {mode}, environment(env_extra), "", out[1]);
    close(out[1]);
    ProgramFigures::Cpu share;
    pollfd p{out[0], POLLIN, 0};
    char line[256] = {};
    ssize_t n = poll(&p, 1, 30000) > 0 ? read(out[0], line, sizeof line - 1) : -1;
    if (n > 0) {
        renderer.assign(line, size_t(n));
        while (!renderer.empty() && renderer.back() == '\n') renderer.pop_back();
        uint64_t t0 = now_ns();
        CpuNow c0 = cpu_now(r.pid);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        uint64_t t1 = now_ns();
        CpuNow c1 = cpu_now(r.pid);
        if (c0.all >= 0 && c1.all >= 0) share.all = (c1.all - c0.all) / (double(t1 - t0) / 1e9);
    }
    close(out[0]);
    kill(r.pid, SIGTERM);  // SDL's quit event
    Ended e = wait_for(r, 10);
    if (share.all < 0 || e.status != 0) {
        problems +=
            std::string("bare window, ") + mode + ": it did not run (exit status " + std::to_string(e.status) + "); ";
        return {};
    }
    return share;
}

// The renderer SDL chose for the program's window, as the preloaded library
// reports it at the first frame presented.
std::string renderer_of(const ProgramSetup& setup, const std::vector<std::string>& window) {
    std::string dir = sandbox(setup);
    std::string file = dir + "/renderer.txt";
    std::vector<std::string> env = window;
    env.push_back("LD_PRELOAD=" + setup.shim);
    env.push_back("PELLORIX_BENCH_RENDERER=" + file);
    Running r = launch(dir, "30 -\n1 SELECT\n", env);
    wait_for(r, 30);
    std::string name = read_text(file);
    remove_sandbox(dir);
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name.empty() ? "unknown" : name;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The game and the idle title menu in a window, each beside its floor, in
// rounds one after the other so that a change of the machine's load falls
// on both sides of a ratio alike.
void window_figures(const ProgramSetup& setup, const std::vector<std::string>& window, const std::string& idle_middle,
                    const std::string& game_script, const std::string& game_start, ProgramFigures& f) {
    struct Side {
        std::vector<double> all, user_main;
        void add(const ProgramFigures::Cpu& c) {
            if (c.all < 0) return;
            all.push_back(c.all);
            if (c.user_main >= 0) user_main.push_back(c.user_main);
        }
        ProgramFigures::Cpu median_of() const { return {median(all), user_main.empty() ? -1 : median(user_main)}; }
    } game, idle, floor_frames, floor_idle;
    std::vector<double> game_ratios, idle_ratios;
    std::vector<std::string> floor_env = window;
    // What the game sets for itself when the player has not.
    floor_env.insert(floor_env.end(), {"SDL12COMPAT_WINDOW_SCALING=2", "SDL12COMPAT_SCALE_METHOD=nearest",
                                       "SDL12COMPAT_USE_GAME_CONTROLLERS=1"});
    for (int round = 0; round < setup.window_rounds; ++round) {
        std::fprintf(stderr, "  round %d of %d\n", round + 1, setup.window_rounds);
        ProgramFigures::Cpu ff =
            floor_share(setup, "frames", floor_env, setup.game_seconds, f.renderer_floor, f.problems);
        ProgramFigures::Cpu g =
            cpu_share(setup, game_script, game_start, window, setup.game_seconds, f.problems, "game, window");
        ProgramFigures::Cpu fi =
            floor_share(setup, "idle", floor_env, setup.idle_seconds, f.renderer_floor, f.problems);
        ProgramFigures::Cpu i =
            cpu_share(setup, idle_middle, "", window, setup.idle_seconds, f.problems, "idle, window");
        floor_frames.add(ff), game.add(g), floor_idle.add(fi), idle.add(i);
        if (ff.all > 0 && g.all >= 0) game_ratios.push_back(g.all / ff.all);
        if (fi.all > 0 && i.all >= 0) idle_ratios.push_back(i.all / fi.all);
    }
    f.cpu_game_window = game.median_of();
    f.cpu_idle_window = idle.median_of();
    f.floor_frames_window = floor_frames.median_of();
    f.floor_idle_window = floor_idle.median_of();
    f.game_to_floor = median(game_ratios);
    f.idle_to_floor = median(idle_ratios);
    f.window_rounds = setup.window_rounds;
    f.renderer_game = renderer_of(setup, window);
}

struct Event {
    std::string kind;
    uint64_t ns;
};

std::vector<Event> read_events(const std::string& path) {
    std::vector<Event> events;
    std::istringstream in(read_text(path));
    for (Event e; in >> e.kind >> e.ns;) events.push_back(e);
    return events;
}

void startup(const ProgramSetup& setup, ProgramFigures& f) {
    for (int run = 0; run < setup.startup_runs; ++run) {
        std::string dir = sandbox(setup);
        std::string events = dir + "/events.txt";
        Running r = launch(dir, "1 -\n1 SELECT\n",
                           {"SDL_VIDEODRIVER=dummy", "LD_PRELOAD=" + setup.shim, "PELLORIX_BENCH_EVENTS=" + events});
        Ended e = wait_for(r, 30);
        std::vector<Event> seen = read_events(events);
        remove_sandbox(dir);
        // The title menu's frame is the first presented after its video mode, the last one set.
        uint64_t mode = 0, first_frame = 0;
        for (const Event& ev : seen) {
            if (ev.kind == "mode") mode = ev.ns, first_frame = 0;
            if (ev.kind == "flip" && mode && !first_frame) first_frame = ev.ns;
        }
        if (e.status != 0 || !first_frame) {
            f.problems += "start-up: a run showed no title menu; ";
            continue;
        }
        f.startup_ms.push_back(double(first_frame - r.started_ns) / 1e6 - banner_ms);
    }
}

void pacing_and_memory(const ProgramSetup& setup, ProgramFigures& f) {
    std::string dir = sandbox(setup);
    std::string events = dir + "/events.txt";
    long samples = long(setup.pacing_seconds * 60);
    std::string script = std::string(fixed_time) + into_a_game + play(samples, 600) + "1 SELECT\n";
    Running r =
        launch(dir, script, {"SDL_VIDEODRIVER=dummy", "LD_PRELOAD=" + setup.shim, "PELLORIX_BENCH_EVENTS=" + events});
    // The resident size now and then, while it plays.
    std::vector<std::pair<uint64_t, double>> rss;
    int wstatus = 0;
    rusage usage{};
    uint64_t deadline = r.started_ns + uint64_t(setup.pacing_seconds + 60) * 1000000000ull;
    bool ended = wait_until(r, deadline, 250000, wstatus, usage, [&] {
        double mb = rss_mb(r.pid);
        if (mb > 0) rss.push_back({now_ns(), mb});
    });
    if (!ended) f.problems += "pacing: the run did not end in time; ";
    f.peak_rss_mb = double(usage.ru_maxrss) / 1024.0;

    std::vector<Event> all = read_events(events);
    remove_sandbox(dir);
    uint64_t game_start = 0, last_flip = 0, last_shot = 0;
    for (const Event& ev : all) {
        if (ev.kind == "music" && !game_start) game_start = ev.ns;
        if (!game_start) continue;
        if (ev.kind == "screenshot") last_shot = ev.ns;
        if (ev.kind != "flip") continue;
        if (last_flip) {
            double ms = double(ev.ns - last_flip) / 1e6;
            (last_shot > last_flip ? f.screenshot_ms : f.pass_ms).push_back(ms);
        }
        last_flip = ev.ns;
    }
    if (!game_start || f.pass_ms.empty()) {
        f.problems += "pacing: no game was seen; ";
        return;
    }
    f.game_seconds = double(last_flip - game_start) / 1e9;
    for (const auto& [t, mb] : rss) {
        if (t >= game_start + 10000000000ull && f.rss_early_mb == 0) f.rss_early_mb = mb;
        if (t >= game_start) f.rss_late_mb = mb;
    }
}

// pellorix --verify FILE in dir, as a player runs it: nothing set for SDL,
// the result line read. The wall time from start to end, -1 when it did not
// verify.
double verify_seconds(const std::string& dir, const std::string& file,
                      std::string& problems) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    std::vector<std::string> env = environment({});
    env.erase(std::remove(env.begin(), env.end(), std::string("SDL_AUDIODRIVER=dummy")), env.end());
    Running r = start(dir + "/pellorix", {"--verify", file}, env, dir, out[1]);
    close(out[1]);
    std::string told;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) told.append(buffer, size_t(n));
    close(out[0]);
    Ended e = wait_for(r, 600);
    const double seconds = double(now_ns() - r.started_ns) / 1e9;
    if (e.status != 0 || told.find(": verified: ") == std::string::npos) {
        problems += "verify: " + file + " did not verify (exit status " + std::to_string(e.status) + ", " + told + "); ";
        return -1;
    }
    return seconds;
}

long samples_of(const std::string& recording) {
    long samples = 0;
    std::istringstream in(recording);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first;
        if (words >> first && first.find_first_not_of("0123456789") == std::string::npos)
            samples += std::atol(first.c_str());
    }
    return samples;
}

// A game recorded, its share of a core measured as the unrecorded game's is,
// then verified again and again; then every recording of the corpus once.
void verify_figures(const ProgramSetup& setup, const std::string& game_script, const std::string& game_start,
                    ProgramFigures& f) {
    std::string dir;
    f.cpu_game_recorded = cpu_share(setup, game_script, game_start,
                                    {"SDL_VIDEODRIVER=dummy", "PELLORIX_RECORD=recording.txt"}, setup.game_seconds,
                                    f.problems, "game, recorded", &dir);
    const std::string recording = read_text(dir + "/recording.txt");
    f.recorded_play_seconds = double(samples_of(recording)) / 60;
    for (int run = 0; run < setup.verify_runs && f.recorded_play_seconds > 0; ++run) {
        double s = verify_seconds(dir, "recording.txt", f.problems);
        if (s < 0) break;
        f.verify_seconds.push_back(s);
    }
    remove_sandbox(dir);

    std::error_code ignored;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(setup.corpus, ignored))
        if (entry.path().extension() == ".txt") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        std::string corpus_dir = sandbox(setup);
        double s = verify_seconds(corpus_dir, file, f.problems);
        remove_sandbox(corpus_dir);
        if (s < 0) continue;
        ++f.corpus_recordings;
        f.corpus_verify_seconds += s;
        f.corpus_play_seconds += double(samples_of(read_text(file))) / 60;
    }
}

}  // namespace

ProgramFigures run_program_figures(const ProgramSetup& setup) {
    ProgramFigures f;
    std::fprintf(stderr, "start-up, %d runs\n", setup.startup_runs);
    startup(setup, f);

    const long idle = long(setup.idle_seconds * 60), game = long(setup.game_seconds * 60);
    const std::string idle_middle = std::to_string(idle) + " -\n";
    const std::string game_start = std::string(fixed_time) + into_a_game + "30 -\n";
    const std::vector<std::string> dummy = {"SDL_VIDEODRIVER=dummy"};
    std::fprintf(stderr, "CPU on the dummy driver, %.0f s idle on the title menu and %.0f s of a game\n",
                 setup.idle_seconds, setup.game_seconds);
    f.cpu_idle_dummy = cpu_share(setup, idle_middle, "", dummy, setup.idle_seconds, f.problems, "idle, dummy");
    f.cpu_game_dummy = cpu_share(setup, play(game), game_start, dummy, setup.game_seconds, f.problems, "game, dummy");
    std::fprintf(stderr, "the same game recorded, then verified %d times; the corpus verified\n", setup.verify_runs);
    verify_figures(setup, play(game), game_start, f);

    test_support::Xvfb x;
    if (x.display().empty()) {
        f.problems += "no Xvfb: no window figures; ";
    } else {
        const std::vector<std::string> window = {"SDL_VIDEODRIVER=x11", "DISPLAY=" + x.display(),
                                                 "SDL_RENDER_DRIVER=software"};
        std::fprintf(stderr, "CPU in a window under Xvfb, the same runs, each beside a bare SDL program's\n");
        window_figures(setup, window, idle_middle, play(game), game_start, f);
    }

    std::fprintf(stderr, "pacing and memory over %.0f s of a game\n", setup.pacing_seconds);
    pacing_and_memory(setup, f);
    return f;
}
