#pragma once
// A temporary app container for a test (AppContainer::setRoot on a fresh mkdtemp folder, removed after),
// and a helper that runs the main queue until it is idle.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Dispatch.h"
#include "NSFileManager.h"

class TemporaryContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillon-services-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        AppContainer::setRoot(root_);
        RunLoop::main().runUntilIdle();
    }
    void TearDown() override {
        RunLoop::main().runUntilIdle();
        NSFileManager::setWriteFailureForTesting(-1);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    static void drain() { RunLoop::main().runUntilIdle(); }
    std::string root_;
};
