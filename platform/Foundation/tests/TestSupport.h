#pragma once
// A temporary app container for a test: AppContainer::setRoot on a fresh mkdtemp folder, removed after.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "NSFileManager.h"

class TemporaryContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillon-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        AppContainer::setRoot(root_);
    }
    void TearDown() override {
        NSFileManager::setWriteFailureForTesting(-1);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::string root_;
};
