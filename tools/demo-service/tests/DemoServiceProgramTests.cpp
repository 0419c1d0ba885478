// The quillon-demo-service program: options, readiness line, port file, clean stop on SIGTERM.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

TEST(DemoServiceProgram, WritesItsPortServesAndStopsOnSigterm) {
    std::string folder = "/tmp/quillon-demo-program-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder.data()));
    const std::string portFile = folder + "/port";
    const std::string output = folder + "/out";
    std::vector<std::string> arguments = {QUILLON_DEMO_SERVICE_PROGRAM, "--port",  "0",           "--data",
                                          folder + "/data.sqlite",      "--reset", "--port-file", portFile};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // A short network wait for the program to come up.
    int port = 0;
    for (int attempt = 0; attempt < 500 && port == 0; ++attempt) {
        std::ifstream in(portFile);
        if (!(in >> port)) {
            port = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_GT(port, 0);

    httplib::Client client("127.0.0.1", port);
    auto answer = client.Get("/test/echo");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::ifstream in(output);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "quillon-demo-service listening on http://127.0.0.1:" + std::to_string(port));
    std::filesystem::remove_all(folder);
}

}  // namespace
