// The quillon-demo-service program: options, readiness line, port file, clean stop on SIGTERM and SIGINT.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The program with its standard output on a pipe (its standard error in `errorFile` when one is named).
// However the test ends, the program is stopped and reaped and its folder removed, so a failed check never
// leaves a service running.
class SpawnedProgram {
public:
    explicit SpawnedProgram(std::vector<std::string> arguments, const std::string& errorFile = "") {
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        if (!errorFile.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        output_ = ends[0];
    }
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;
    ~SpawnedProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) close(output_);
    }

    bool started() const { return pid_ > 0 && output_ >= 0; }
    pid_t pid() const { return pid_; }

    // The next line the program writes, waiting for it up to `bound` (a watchdog for a program that
    // hangs, not a measure); none when the program ends or the bound passes first.
    std::optional<std::string> readLine(std::chrono::seconds bound) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        std::string line;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd readable{output_, POLLIN, 0};
            if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) return {};
            char c;
            if (read(output_, &c, 1) != 1) return {};
            if (c == '\n') return line;
            line += c;
        }
    }

    // Waits for the program to end of itself; its wait status.
    std::optional<int> wait() {
        int status = 0;
        if (waitpid(pid_, &status, 0) != pid_) return {};
        pid_ = 0;
        return status;
    }

    // Sends `signal` (SIGTERM unless given) and waits for the program to end; its wait status.
    std::optional<int> terminate(int signal = SIGTERM) {
        if (kill(pid_, signal) != 0) return {};
        int status = 0;
        if (waitpid(pid_, &status, 0) != pid_) return {};
        pid_ = 0;
        return status;
    }

private:
    pid_t pid_ = 0;
    int output_ = -1;
};

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct TemporaryFolder {
    std::string path = "/tmp/quillon-demo-program-XXXXXX";
    TemporaryFolder() {
        if (!mkdtemp(path.data())) path.clear();
    }
    ~TemporaryFolder() {
        std::error_code error;
        if (!path.empty()) std::filesystem::remove_all(path, error);
    }
};

TEST(DemoServiceProgram, WritesItsPortServesAndStopsOnSigterm) {
    TemporaryFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string portFile = folder.path + "/port";
    SpawnedProgram program({QUILLON_DEMO_SERVICE_PROGRAM, "--port", "0", "--data",
                            folder.path + "/data.sqlite", "--reset", "--port-file", portFile});
    ASSERT_TRUE(program.started());

    // The readiness line comes once the service listens and its port file is written; the bound is
    // generous for a loaded machine (sanitizer builds start slowly).
    const auto line = program.readLine(std::chrono::seconds(300));
    ASSERT_TRUE(line) << "no readiness line";
    int port = 0;
    std::ifstream in(portFile);
    ASSERT_TRUE(in >> port);
    ASSERT_GT(port, 0);
    EXPECT_EQ(*line, "quillon-demo-service listening on http://127.0.0.1:" + std::to_string(port));

    httplib::Client client("127.0.0.1", port);
    auto answer = client.Get("/test/echo");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);

    const auto status = program.terminate();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_FALSE(std::filesystem::exists(portFile)) << "the port file outlived the service";
}

// The port file goes with the service however it is asked to end, so that an app started later never
// sends its sign-in to whatever holds that port then; a port file that another run has written over since
// names that run's service and is kept.
TEST(DemoServiceProgram, ItsPortFileGoesWithItAtTheEndUnlessAnotherRunWroteIt) {
    struct Case {
        const char* name;
        int signal;
        const char* writtenOver;  // the text another run writes into the port file meanwhile; null: none
        bool kept;
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, nullptr, false},
        {"SIGINT (Ctrl-C)", SIGINT, nullptr, false},
        {"written over by another run", SIGTERM, "1\n", true},
    };
    for (const auto& c : cases) {
        TemporaryFolder folder;
        ASSERT_FALSE(folder.path.empty());
        const std::string portFile = folder.path + "/port";
        SpawnedProgram program({QUILLON_DEMO_SERVICE_PROGRAM, "--port", "0", "--data",
                                folder.path + "/data.sqlite", "--reset", "--port-file", portFile});
        ASSERT_TRUE(program.started()) << c.name;
        ASSERT_TRUE(program.readLine(std::chrono::seconds(300))) << c.name << ": no readiness line";
        ASSERT_TRUE(std::filesystem::exists(portFile)) << c.name;
        if (c.writtenOver) std::ofstream(portFile, std::ios::trunc) << c.writtenOver;

        const auto status = program.terminate(c.signal);
        ASSERT_TRUE(status) << c.name;
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << c.name;
        EXPECT_EQ(std::filesystem::exists(portFile), c.kept) << c.name;
        if (c.kept) {
            std::ifstream in(portFile);
            std::string text;
            std::getline(in, text);
            EXPECT_EQ(text, "1") << c.name;
        }
    }
}

// A data file is served by one service at a time: a second service started on it (as after a run that was
// killed with its service left running) ends at once with status 75, naming the first, and makes or
// writes nothing of its own (no port file, no certificates over the first one's, no re-seed). The hold
// goes with the first however it ends: once it is killed, the next service starts on the file.
TEST(DemoServiceProgram, ASecondServiceOnItsDataFileEndsAtOnceNamingTheFirst) {
    TemporaryFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string data = folder.path + "/data.sqlite", tls = folder.path + "/tls";
    auto service = [&](const std::string& portFile, const std::string& errorFile) {
        return std::make_unique<SpawnedProgram>(
            std::vector<std::string>{QUILLON_DEMO_SERVICE_PROGRAM, "--port", "0", "--data", data, "--reset",
                                     "--port-file", portFile, "--message-tls", tls},
            errorFile);
    };
    auto first = service(folder.path + "/first.port", "");
    ASSERT_TRUE(first->started());
    ASSERT_TRUE(first->readLine(std::chrono::seconds(300))) << "no readiness line";
    const std::string authority = contentOf(tls + "/ca.pem");
    ASSERT_FALSE(authority.empty());
    const std::string stored = contentOf(data) + contentOf(data + "-wal");

    auto second = service(folder.path + "/second.port", folder.path + "/second.err");
    ASSERT_TRUE(second->started());
    const bool ready = second->readLine(std::chrono::seconds(300)).has_value();
    EXPECT_FALSE(ready) << "the second service got ready";
    const auto status = ready ? second->terminate() : second->wait();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 75) << "wait status " << *status;
    const std::string said = contentOf(folder.path + "/second.err");
    EXPECT_NE(said.find("quillon-demo-service: the data file " + data +
                        " is in use by another demo service "
                        "(process " +
                        std::to_string(first->pid()) + ")"),
              std::string::npos)
        << said;
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/second.port"));
    EXPECT_EQ(contentOf(tls + "/ca.pem"), authority) << "the second service made certificates";
    EXPECT_TRUE(contentOf(data) + contentOf(data + "-wal") == stored) << "the second service wrote the data";

    // The first serves on, with its data as it was.
    std::ifstream portIn(folder.path + "/first.port");
    int port = 0;
    ASSERT_TRUE(portIn >> port);
    httplib::Client client("127.0.0.1", port);
    auto answer = client.Get("/test/echo");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);

    ASSERT_TRUE(first->terminate(SIGKILL));
    auto next = service(folder.path + "/next.port", folder.path + "/next.err");
    ASSERT_TRUE(next->started());
    EXPECT_TRUE(next->readLine(std::chrono::seconds(300)))
        << "the service after a killed one did not start: " << contentOf(folder.path + "/next.err");
}

}  // namespace
