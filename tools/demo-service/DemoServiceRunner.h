#pragma once
// DemoServiceRunner: a fresh demo service for one test, on a free loopback port, with its data file in a
// temporary folder of its own.
//
// `start` makes the folder and starts a DemoServer with the given options (the data path is filled in,
// and the request log and fault switches are on, for tests to read and set);
// the destructor stops the server and removes the folder. Use from the test's thread; the server itself
// runs on its own threads. `DemoServiceFixture` wraps one for the service's own tests; the app's tests get
// one through their shared fixture.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "DemoServer.h"

class DemoServiceRunner {
public:
    DemoServiceRunner() = default;
    DemoServiceRunner(const DemoServiceRunner&) = delete;
    DemoServiceRunner& operator=(const DemoServiceRunner&) = delete;
    ~DemoServiceRunner() { stop(); }

    // Starts the service; false (with `lastError`) when the folder or the server could not be made.
    bool start(DemoServer::Options options) {
        stop();
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/quillon-demo-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            error_ = "cannot make a temporary folder";
            return false;
        }
        folder_ = pattern;
        options_ = std::move(options);
        return startServer(false);
    }

    // Stops the running service and starts a new one on the same data file (rebuilt when `reset`).
    bool restart(bool reset = false) {
        server_.reset();
        return startServer(reset);
    }

    // Stops the service and removes its folder.
    void stop() {
        server_.reset();
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
            folder_.clear();
        }
    }

    bool isRunning() const { return server_ != nullptr; }
    DemoServer& server() { return *server_; }
    std::string dataPath() const { return folder_ + "/demo-service.sqlite"; }
    const std::string& lastError() const { return error_; }

private:
    bool startServer(bool reset) {
        auto options = options_;
        options.dataPath = dataPath();
        options.reset = options.reset || reset;
        options.testSwitches = true;  // tests read the request log and set faults
        server_ = std::make_unique<DemoServer>(options);
        if (server_->start()) return true;
        error_ = server_->lastError();
        server_.reset();
        return false;
    }

    std::string folder_;
    std::string error_;
    DemoServer::Options options_;
    std::unique_ptr<DemoServer> server_;
};
