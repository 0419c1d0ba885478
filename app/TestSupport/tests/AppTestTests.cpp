// The shared set-up: the seeded account constants sign in as what they say, and a temporary container is
// the app's root while alive and gone afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "AppTest.h"
#include "AuthorizationCenter.h"
#include "NSFileManager.h"
#include "TemporaryContainer.h"
#include "ZBAccount.h"

namespace {

class DemoAccountsTest : public AppTest {
protected:
    DemoAccountsTest() : AppTest({.demoService = true}) {}
};

TEST_F(DemoAccountsTest, EachSeededStudentSignsInAsItsConstantsSay) {
    // The parent account is left out because its sign-in is refused, which the next test covers.
    for (const auto& seeded : {DemoAccounts::student, DemoAccounts::unboundStudent,
                               DemoAccounts::freeChoiceStudent, DemoAccounts::schoolAssigned}) {
        // Names the account in a failure message, since the same checks run for all four.
        SCOPED_TRACE(seeded.login);
        ASSERT_TRUE(signInToDemo(seeded));
        auto account = AuthorizationCenter::defaultCenter().account();
        ASSERT_TRUE(account);
        EXPECT_EQ(account->userId(), seeded.userId);
        EXPECT_EQ(account->nickname(), seeded.nickname);
        // For `schoolAssigned` both this and the nickname are "", so the check there is that the
        // account reports empty text.
        EXPECT_EQ(account->bindingPhoneNumber(), seeded.phoneNumber);
        // Clears the shared center, so the next round cannot pass on the account left by this one.
        AuthorizationCenter::defaultCenter().setAccount(nullptr);
    }
}

TEST_F(DemoAccountsTest, TheParentAndAWrongPasswordAreRefused) {
    // Only the password differs from an account known to sign in, so a refusal can come from
    // nothing else.
    DemoAccount wrong = DemoAccounts::student;
    wrong.password = "654321";
    for (const auto& refused : {DemoAccounts::parent, wrong}) {
        SCOPED_TRACE(refused.login);
        EXPECT_FALSE(signInToDemo(refused));
        EXPECT_FALSE(AuthorizationCenter::defaultCenter().account());
    }
}

TEST(TemporaryContainerTest, IsTheAppRootWhileAliveAndRemovedAfterwards) {
    // Kept outside the block, because the path is still needed once the container is gone.
    std::string root;
    {
        TemporaryContainer container;
        root = container.path();
        ASSERT_FALSE(root.empty());
        EXPECT_EQ(AppContainer::root(), root);
        EXPECT_TRUE(std::filesystem::is_directory(container.documents()));
        EXPECT_EQ(container.documentsFile("a.sqlite"), root + "/Documents/a.sqlite");
    }
    EXPECT_FALSE(std::filesystem::exists(root));
}

}  // namespace
