/*
 * Checks which observers a post reaches, in what order, and how they are removed. Observers
 * register a callback under a name, optionally tied to one sender; a post calls the matching ones
 * in the order they were added, before it returns. Each test uses its own center, so nothing
 * carries over.
 */
#include <gtest/gtest.h>

#include "NSNotificationCenter.h"

namespace {
const std::string kName = "考分模块进入绑定，通知拉取数据";
}

TEST(NSNotificationCenter, DeliversByNameAndObjectInOrder) {
    NSNotificationCenter center;
    std::vector<std::string> seen;
    auto sender = std::make_shared<int>(1);
    auto other = std::make_shared<int>(2);
    int owner = 0;
    center.addObserver(&owner, kName,
                       [&](const NSNotification& n) { seen.push_back("a" + n.userInfo["x"].stringValue()); });
    center.addObserver(
        &owner, kName, [&](const NSNotification&) { seen.push_back("b"); }, sender);
    center.addObserver(&owner, "", [&](const NSNotification&) { seen.push_back("any"); });
    center.addObserver(&owner, "other", [&](const NSNotification&) { seen.push_back("other"); });

    // Posted by `other`, so the observer tied to `sender` stays silent.
    center.post(kName, other, Value::dictionary({{"x", 1}}));
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "any"}));
    seen.clear();
    // This post carries no user info, so the missing "x" reads as empty text and leaves a bare
    // "a".
    center.post(kName, sender);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "any"}));
}

TEST(NSNotificationCenter, RemoveByTokenObserverAndName) {
    NSNotificationCenter center;
    int count = 0;
    int a = 0, b = 0;
    // The steps 1, 10 and 100 make the total show who was called: 100 is b alone, and 110 adds a's
    // "m" observer.
    auto t = center.addObserver(&a, "n", [&](const NSNotification&) { count += 1; });
    center.addObserver(&a, "m", [&](const NSNotification&) { count += 10; });
    center.addObserver(&b, "n", [&](const NSNotification&) { count += 100; });
    center.removeObserver(t);
    center.post("n");
    EXPECT_EQ(count, 100);
    center.removeObserver(&b, "n");
    center.post("n");
    center.post("m");
    EXPECT_EQ(count, 110);
    center.removeObserver(&a);
    center.post("m");
    EXPECT_EQ(count, 110);
}

TEST(NSNotificationCenter, ObserverMayRemoveItselfAndOthersWhileCalled) {
    NSNotificationCenter center;
    int first = 0, second = 0;
    // Declared first because the callback below captures it by reference; both tokens have their
    // values by the time anything is posted.
    NSNotificationCenter::Token secondToken = 0;
    NSNotificationCenter::Token firstToken = center.addObserver(nullptr, "n", [&](const NSNotification&) {
        ++first;
        center.removeObserver(firstToken);
        center.removeObserver(secondToken);
    });
    secondToken = center.addObserver(nullptr, "n", [&](const NSNotification&) { ++second; });
    center.post("n");
    center.post("n");
    EXPECT_EQ(first, 1);
    // Removal takes effect within the running post: the second observer was still waiting its turn
    // and is never called.
    EXPECT_EQ(second, 0);
}
