// The quillon-demo-service program's memory after large HTTP bodies and answers: it reads what a route
// takes and hands freed memory back, so large uploads (multipart and plain) and large answers do not
// leave it large.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// The bodies of a case left in the service's heap keep 24 to 54 MB resident; with the memory handed back,
// the service ends a little below where it started.
constexpr double allowedGrowthMB = 8;
// Below the allocator's largest mapping threshold (32 MiB): once the first body has raised its
// threshold, the next ones come from the heap, which keeps them after they are freed unless the service
// hands them back.
constexpr std::size_t bodySize = 24u << 20;

// One run of the program, on a data folder of its own.
class ServiceProcess {
public:
    ServiceProcess() {
        folder_ = "/tmp/quillon-demo-memory-XXXXXX";
        if (!mkdtemp(folder_.data())) return;
        const std::string portFile = folder_ + "/port";
        std::vector<std::string> arguments = {QUILLON_DEMO_SERVICE_PROGRAM, "--port", "0", "--data",
                                              folder_ + "/data.sqlite", "--reset", "--port-file", portFile,
                                              // the test routes take and serve 64 MiB only then
                                              "--test-switches"};
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        if (pid_ > 0) {
            until([&] {
                std::ifstream in(portFile);
                return static_cast<bool>(in >> port_);
            });
        }
    }

    ~ServiceProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    int port() const { return port_; }

    double residentMB() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
        }
        return 0;
    }

    // A watchdog for what the program does on its own; it never runs out when things work.
    static bool until(const std::function<bool()>& condition,
                      std::chrono::seconds patience = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

private:
    std::string folder_;
    pid_t pid_ = 0;
    int port_ = 0;
};

struct LargeTransfer {
    const char* what;
    std::function<void(httplib::Client&, const std::string& body)> send;
};

TEST(DemoServiceMemoryTest, LargeBodiesDoNotLeaveTheServiceLarge) {
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's allocator holds freed blocks in its quarantine and keeps its own pools, so
    // the service's resident size says nothing about what the service itself gives back.
    GTEST_SKIP() << "resident size is the sanitizer allocator's under the address sanitizer";
#endif
    const LargeTransfer transfers[] = {
        {"a multipart upload: one large part, a small answer",
         [](httplib::Client& client, const std::string& body) {
             auto uploaded =
                 client.Post("/test/upload", httplib::MultipartFormDataItems{{"file", body, "big.bin", ""}});
             ASSERT_TRUE(uploaded);
             EXPECT_EQ(uploaded->status, 200);
         }},
        {"a plain body taken by a route, a small answer",
         [](httplib::Client& client, const std::string& body) {
             auto taken = client.Post("/test/upload", body, "application/octet-stream");
             ASSERT_TRUE(taken);
             EXPECT_EQ(taken->status, 200);
         }},
        {"a large answer",
         [](httplib::Client& client, const std::string& body) {
             auto downloaded = client.Get("/test/bytes/" + std::to_string(body.size()));
             ASSERT_TRUE(downloaded);
             EXPECT_EQ(downloaded->body.size(), body.size());
         }},
    };
    const std::string body(bodySize, 'a');
    for (const LargeTransfer& transfer : transfers) {
        SCOPED_TRACE(transfer.what);
        ServiceProcess service;
        ASSERT_GT(service.port(), 0);
        httplib::Client client("127.0.0.1", service.port());
        client.set_read_timeout(60);
        client.set_write_timeout(60);
        ASSERT_TRUE(client.Get("/test/echo"));
        const double idle = service.residentMB();
        for (int round = 0; round < 3; ++round) transfer.send(client, body);
        EXPECT_TRUE(ServiceProcess::until([&] { return service.residentMB() <= idle + allowedGrowthMB; }))
            << "idle " << idle << " MB, now " << service.residentMB() << " MB";
    }
}

}  // namespace
