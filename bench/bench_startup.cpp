// links: AppShell AppAccount AppData AppEnv Foundation Dispatch
// Cold start of the `quillon` program headless, signed in with local data: each run spawns a new process
// of the built program with --first-frame and times process start (just before the spawn) to the line the
// program prints the moment it has rendered the first frame of the tab bar; median of the runs. Two
// baselines in the same run, interleaved with it: the same program with --empty-frame, which renders an
// empty screen-sized window and exits, and `startup_baseline`, a minimal program of its own that opens
// Cairo and Pango and renders a frame of the same size with a few lines of text (the plainest program
// with a first frame; it uses the app's Fontconfig file, so both choose among the same fonts). Reports the
// medians, the ratios of the first frame to each baseline (goal: at most 2 times the minimal program),
// the time before `main` (spawn to the "main at:" time each program prints: loading and relocating
// libraries, static constructors), and the peak memory (ru_maxrss from wait4()) of each kind of process.
//
// Set-up: a temporary folder holds the container (a stored recent account with its password digest, and
// "appVersion" already current so that no intro pages show) and serves as HOME, so nothing of the user's
// is read or written; it is removed at the end. The service address is a loopback port bound here but not
// listening, so the automatic sign-in's network step is refused at once and the runs stay offline. The
// warm-up runs also let fontconfig build its cache under the temporary HOME; the timed runs then start
// like an installed app does.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "AppConfig.h"
#include "AuthorizationCenter.h"
#include "Crypto.h"
#include "NSFileManager.h"
#include "NSUserDefaults.h"
#include "UIKitResources.h"

extern char** environ;

#if !defined(QUILLON_APP_PROGRAM) || !defined(QUILLON_STARTUP_BASELINE)
#error "bench/CMakeLists.txt passes the paths of the built quillon and startup_baseline programs"
#endif

namespace {

constexpr int kWarmUpRuns = 3;
constexpr int kTimedRuns = 15;
constexpr int kRunTimeoutMs = 60000;

struct Run {
    bool ok = false;
    std::string line;  // what the program printed for its first frame
    double milliseconds = 0;
    double beforeMainMilliseconds = -1;  // spawn to main (none when the program did not say)
    double peakMegabytes = 0;
};

void storeRecentAccount() {
    auto& center = AuthorizationCenter::defaultCenter();
    auto account = std::make_shared<ZBAccount>();
    account->setUserId("10001");
    account->setPassword(md5Hex("123456"));
    auto setting = std::make_shared<ZBAccountPerferenceSetting>();
    setting->setUserId("10001");
    setting->setUserInputLoginName("13800000001");
    setting->setUserInputPassword(md5Hex("123456"));
    center.setDelegate(nullptr);
    center.setAccount(account);
    center.setAccountPerferenceSetting(setting);
    center.updateAccountLocalStore();
    center.setAccount(nullptr);
    center.setAccountPerferenceSetting(nullptr);
}

// HOME is the temporary folder and no XDG folder of the user's is passed on (the children inherit this).
void useTemporaryHome(const std::string& home) {
    setenv("HOME", home.c_str(), 1);
    std::vector<std::string> xdg;
    for (char** entry = environ; *entry; ++entry) {
        std::string variable = *entry;
        if (variable.rfind("XDG_", 0) == 0) xdg.push_back(variable.substr(0, variable.find('=')));
    }
    for (const auto& name : xdg) unsetenv(name.c_str());
    unsetenv("QUILLON_HOME");
}

// A loopback TCP port that refuses connections for as long as the returned socket stays open.
int bindRefusingPort(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Spawns the program with `arguments`, its standard output on a pipe and its standard error in
// `errorLog`; the time runs until the first line starting with "first frame: " arrives.
Run spawnAndTime(const std::vector<std::string>& arguments, const std::string& errorLog) {
    Run run;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        std::fprintf(stderr, "bench_startup: cannot start %s: %s\n", argv[0], std::strerror(spawned));
        return run;
    }

    std::string output;
    std::optional<std::chrono::steady_clock::time_point> framed;
    bool timedOut = false;
    for (;;) {
        const int elapsed = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
        if (elapsed >= kRunTimeoutMs) {
            timedOut = true;
            break;
        }
        pollfd ready{pipeFds[0], POLLIN, 0};
        if (poll(&ready, 1, kRunTimeoutMs - elapsed) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        char buffer[512];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;  // end of output: the program exited
        output.append(buffer, static_cast<std::size_t>(n));
        if (!framed) {
            const auto at = output.find("first frame: ");
            const auto end = at == std::string::npos ? at : output.find('\n', at);
            if (end != std::string::npos) {
                framed = std::chrono::steady_clock::now();
                run.line = output.substr(at, end - at);
            }
        }
    }
    close(pipeFds[0]);
    if (timedOut) kill(pid, SIGKILL);

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.peakMegabytes = usage.ru_maxrss / 1024.0;
    if (framed) run.milliseconds = std::chrono::duration<double, std::milli>(*framed - start).count();
    if (const auto at = output.find("main at: "); at != std::string::npos) {
        // The same clock in both processes (steady_clock is CLOCK_MONOTONIC).
        const long long entered = std::atoll(output.c_str() + at + 9);
        const long long spawned =
            std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
        run.beforeMainMilliseconds = static_cast<double>(entered - spawned) / 1e6;
    }
    run.ok = framed && !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.ok) {
        std::fprintf(stderr, "bench_startup: %s %s %s\n", arguments.back().c_str(),
                     timedOut ? "did not finish in time" : "failed",
                     run.line.empty() ? "before its first frame" : ("after \"" + run.line + "\"").c_str());
        std::ifstream log(errorLog);
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        if (text.size() > 2000) text = "…" + text.substr(text.size() - 2000);
        if (!text.empty()) std::fprintf(stderr, "%s\n", text.c_str());
    }
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-bench-startup-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("bench_startup: mkdtemp");
        return 1;
    }
    const std::string home = pattern;
    const std::string container = home + "/container";
    const std::string errorLog = home + "/stderr.log";
    useTemporaryHome(home);

    int port = 0;
    const int refusing = bindRefusingPort(port);
    if (refusing < 0) {
        std::perror("bench_startup: binding a loopback port");
        std::filesystem::remove_all(home);
        return 1;
    }

    // The local data: what a signed-in student's earlier run left in the container.
    AppContainer::setRoot(container);
    NSUserDefaults::standardUserDefaults().setString(AppConfig::version(), "appVersion");
    storeRecentAccount();
    NSUserDefaults::standardUserDefaults().synchronize();

    const std::vector<std::string> app = {
        QUILLON_APP_PROGRAM, "--home", container, "--service", "http://127.0.0.1:" + std::to_string(port),
        "--first-frame"};
    const std::vector<std::string> plain = {QUILLON_APP_PROGRAM, "--empty-frame"};
    const std::vector<std::string> minimal = {QUILLON_STARTUP_BASELINE, "--fonts-conf",
                                              UIKitResources::directory() + "/fonts.conf"};

    // Per kind of program: first-frame times, times before main and peak memory of the timed runs.
    struct Series {
        std::vector<double> frame, beforeMain, peak;
        void add(const Run& run) {
            frame.push_back(run.milliseconds);
            beforeMain.push_back(run.beforeMainMilliseconds);
            peak.push_back(run.peakMegabytes);
        }
    };
    Series ours, empty, bare;
    bool ok = true;
    for (int i = 0; ok && i < kWarmUpRuns + kTimedRuns; ++i) {
        // The order turns from run to run, so no kind always follows the same one.
        Run started, emptyRun, minimalRun;
        switch (i % 3) {
            case 0:
                started = spawnAndTime(app, errorLog);
                emptyRun = spawnAndTime(plain, errorLog);
                minimalRun = spawnAndTime(minimal, errorLog);
                break;
            case 1:
                emptyRun = spawnAndTime(plain, errorLog);
                minimalRun = spawnAndTime(minimal, errorLog);
                started = spawnAndTime(app, errorLog);
                break;
            default:
                minimalRun = spawnAndTime(minimal, errorLog);
                started = spawnAndTime(app, errorLog);
                emptyRun = spawnAndTime(plain, errorLog);
                break;
        }
        if (!started.ok || !emptyRun.ok || !minimalRun.ok) {
            ok = false;
        } else if (started.line != "first frame: tab bar") {
            std::fprintf(stderr, "bench_startup: the run did not show the tab bar signed in (\"%s\")\n",
                         started.line.c_str());
            ok = false;
        } else if (i >= kWarmUpRuns) {
            ours.add(started);
            empty.add(emptyRun);
            bare.add(minimalRun);
        }
    }
    close(refusing);
    std::filesystem::remove_all(home);
    if (!ok) return 1;

    const double startUp = median(ours.frame), emptyFrame = median(empty.frame),
                 minimalFrame = median(bare.frame);
    std::printf(
        "first frame (spawn to the frame rendered, median of %d runs each): quillon tab bar %.1f ms; "
        "quillon empty window %.1f ms; minimal Cairo + Pango program %.1f ms\n",
        kTimedRuns, startUp, emptyFrame, minimalFrame);
    std::printf("ratio to the empty window %.2f; ratio to the minimal program %.2f (goal: at most 2)\n",
                emptyFrame > 0 ? startUp / emptyFrame : 0.0, minimalFrame > 0 ? startUp / minimalFrame : 0.0);
    std::printf(
        "time before main (libraries loaded and relocated, static constructors; median): quillon %.1f ms "
        "(empty window run %.1f ms); minimal program %.1f ms\n",
        median(ours.beforeMain), median(empty.beforeMain), median(bare.beforeMain));
    const double startUpPeak = median(ours.peak), emptyPeak = median(empty.peak),
                 barePeak = median(bare.peak);
    std::printf(
        "peak memory (ru_maxrss per process, median): quillon %.1f MB; empty window process %.1f MB; "
        "minimal program %.1f MB\n",
        startUpPeak, emptyPeak, barePeak);
    return 0;
}
