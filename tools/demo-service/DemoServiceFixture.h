#pragma once
// DemoServiceFixture: a GoogleTest fixture that runs a fresh demo service for each test.
//
// SetUp makes a temporary folder with the data file and starts a DemoServer on a free loopback port;
// TearDown stops it and removes the folder. Override `demoOptions()` to change the options (the data
// path is filled in, and the request log and fault switches are on). Use from the test's thread; the server
// itself runs on its own threads.
//
//   class MyTest : public DemoServiceFixture {};
//   TEST_F(MyTest, SignsIn) { auto url = demo().baseURL(); ... }

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "DemoServer.h"

class DemoServiceFixture : public ::testing::Test {
protected:
    virtual DemoServer::Options demoOptions() { return {}; }

    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/quillon-demo-XXXXXX";
        if (!mkdtemp(pattern.data())) FAIL() << "cannot make a temporary folder";
        folder_ = pattern;
        startDemo(false);
    }

    void TearDown() override {
        demo_.reset();
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }

    DemoServer& demo() { return *demo_; }
    std::string dataPath() const { return folder_ + "/demo-service.sqlite"; }

    // Stops the running service (if any) and starts a new one on the same data file.
    void restartDemo(bool reset = false) {
        demo_.reset();
        startDemo(reset);
    }

private:
    void startDemo(bool reset) {
        auto options = demoOptions();
        options.dataPath = dataPath();
        options.reset = options.reset || reset;
        options.testSwitches = true;  // tests read the request log and set faults
        demo_ = std::make_unique<DemoServer>(options);
        ASSERT_TRUE(demo_->start()) << demo_->lastError();
    }

    std::string folder_;
    std::unique_ptr<DemoServer> demo_;
};
