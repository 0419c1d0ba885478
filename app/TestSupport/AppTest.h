#pragma once
// AppTest: the set-up every app test shares. Each test gets a temporary app container, the app's shared
// objects back to their start state (`AppReset`) before and after, and the environment values at their
// defaults; on request also a fresh demo service with the app's hosts and request policy pointed at it,
// the manual clock, and a key window of the screen's size. A screen driver is always at hand. Feature
// fixtures derive from it and add their own helpers:
//
//   class MyScreenTest : public AppTest {
//   protected:
//       MyScreenTest() : AppTest({.demoService = true, .keyWindow = true}) {}
//   };
//
// Threading: the test's (main) thread; `waitFor` runs the main run loop while the service answers.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "DemoAccounts.h"
#include "DemoServiceRunner.h"
#include "Dispatch.h"
#include "ScreenDriver.h"

class TemporaryContainer;
class UIWindow;
class ZBAccount;

class AppTest : public ::testing::Test {
protected:
    struct Needs {
        bool demoService = false;  // a fresh demo service the app talks to
        bool manualClock = false;  // the manual clock in force from set-up to tear-down
        bool keyWindow = false;    // a key window of the screen's size, in `window_`
    };
    AppTest();
    explicit AppTest(Needs needs);
    ~AppTest() override;

    void SetUp() override;
    void TearDown() override;

    // The demo service (with `demoService`). Override `demoOptions` to change its options.
    virtual DemoServer::Options demoOptions() { return {}; }
    DemoServer& demo() { return demo_.server(); }
    std::string dataPath() const { return demo_.dataPath(); }
    // Stops the service and starts a new one on the same data file, and points the app at its new port.
    void restartDemo(bool reset = false);
    // The app's hosts and request policy pointed at the running demo service.
    void pointAppAtDemo();
    // Both environments' hosts pointed at `url` (API, web front end under "/fe", name service), as the
    // program's --service does.
    static void useService(const std::string& url);
    // Every record class of the app linked in and registered, as at launch.
    static void linkRecordClasses();
    // How many requests the service has had for the path.
    std::size_t requestsTo(const std::string& path);
    // Waits until the service has had `count` requests for the path, then lets the requests a
    // `heldUntilReleased` fault holds go on to their answers. False when they did not come.
    bool releaseHeldRequests(const std::string& path, std::size_t count = 1);

    // Runs the main loop until the predicate holds (false after `timeout` seconds of real time).
    static bool waitFor(const std::function<bool()>& predicate, double timeout = 10);
    // Lays out the views and runs what is due on the main queue.
    void settle();
    // Runs the main loop until no request is in flight and nothing is ready on the main queue, so a
    // follow-up request that a completion would have started has started and ended by then.
    static bool waitUntilNothingInFlight(double timeout = 10);
    // As waitUntilNothingInFlight, and no background queue has a block under way or waiting either (a store
    // write an answer started): the same three times in a row.
    static bool waitUntilResting(double timeout = 30);
    // Moves the manual clock on (with `manualClock`) and settles.
    void advance(double seconds);
    // Lets time pass on whichever clock is in force, and settles.
    void passTime(double seconds);

    // Signs in on the device only, without the service (the session centre's delegate sees it).
    std::shared_ptr<ZBAccount> signInLocally(const std::string& userId = DemoAccounts::student.userId,
                                             const std::string& nickname = "");
    // Signs in to the demo service as a seeded account, fetching its information (needs `demoService`).
    bool signInToDemo(const DemoAccount& account = DemoAccounts::student);

    Needs needs_;            // a derived fixture may add to them in its constructor
    std::string container_;  // the container root
    std::unique_ptr<ScopedManualClock> clock_;
    std::shared_ptr<UIWindow> window_;
    ScreenDriver driver_;

private:
    std::unique_ptr<TemporaryContainer> folder_;
    DemoServiceRunner demo_;
};
