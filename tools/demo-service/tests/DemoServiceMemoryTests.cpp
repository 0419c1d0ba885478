// The quillon-demo-service program's memory after large HTTP bodies and answers: it reads what a route
// takes and hands freed memory back, so six 40 MB transfers do not leave it large.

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

constexpr double allowedGrowthMB = 64;

class DemoServiceMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = "/tmp/quillon-demo-memory-XXXXXX";
        ASSERT_TRUE(mkdtemp(folder_.data()));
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
        ASSERT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_TRUE(until([&] {
            std::ifstream in(portFile);
            return static_cast<bool>(in >> port_);
        }));
    }

    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        std::filesystem::remove_all(folder_);
    }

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

    std::string folder_;
    pid_t pid_ = 0;
    int port_ = 0;
};

TEST_F(DemoServiceMemoryTest, LargeBodiesDoNotLeaveTheServiceLarge) {
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's allocator holds freed blocks in its quarantine and keeps its own pools, so
    // the service's resident size says nothing about what the service itself gives back.
    GTEST_SKIP() << "resident size is the sanitizer allocator's under the address sanitizer";
#endif
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(60);
    client.set_write_timeout(60);
    ASSERT_TRUE(client.Get("/test/echo"));
    const double idle = residentMB();

    const std::size_t size = 40u << 20;
    const std::string body(size, 'a');
    for (int round = 0; round < 2; ++round) {
        // Refused by a route of 4 MiB: read and dropped.
        auto refused = client.Post("/v1/user/user-session", body, "application/octet-stream");
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 413);
        // Taken by the upload route (64 MiB), as one part.
        auto uploaded =
            client.Post("/test/upload", httplib::MultipartFormDataItems{{"file", body, "big.bin", ""}});
        ASSERT_TRUE(uploaded);
        EXPECT_EQ(uploaded->status, 200);
        // A large answer.
        auto downloaded = client.Get("/test/bytes/" + std::to_string(size));
        ASSERT_TRUE(downloaded);
        EXPECT_EQ(downloaded->body.size(), size);
    }
    EXPECT_TRUE(until([&] { return residentMB() <= idle + allowedGrowthMB; }))
        << "idle " << idle << " MB, now " << residentMB() << " MB";
}

}  // namespace
