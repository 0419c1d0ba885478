// Points the app container at a temporary folder for the whole test program (downloads in progress
// live in its tmp).
#include <gtest/gtest.h>

#include "FixtureServer.h"
#include "NSFileManager.h"

namespace {
class NetTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override { AppContainer::setRoot(folder_.path); }

private:
    TemporaryFolder folder_;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new NetTestEnvironment());
}  // namespace
