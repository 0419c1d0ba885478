// The dispatcher against the demo service: deliveries, groups, the freshness cache and downloads.
#include <gtest/gtest.h>
#include <strings.h>

#include <atomic>
#include <map>

#include "DemoServiceFixture.h"
#include "DemoTestRoutes.h"
#include "PLXBatchFirework.h"
#include "PLXChainFirework.h"
#include "PLXDownloadFirework.h"
#include "PLXFireworkHost.h"
#include "PLXTestSupport.h"

namespace {
// Builds a fault within one expression: the lambda changes just the fields a test cares about.
DemoServer::Fault fault(const std::function<void(DemoServer::Fault&)>& set) {
    DemoServer::Fault f;
    set(f);
    return f;
}

// Runs the shared dispatcher and adapter against the demo service, with the URL choosing the
// validation result. Result 1 runs the success block, 2 runs the failure block, and 3 holds the
// request back and runs neither. The adapter is a singleton that outlives each test, so settings
// made on it have to be undone or set anew.
class PLXFireworkHostTest : public DemoServiceFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, because the base URL below comes from the demo service it
        // provides.
        DemoServiceFixture::SetUp();
        AppContainer::setRoot(container_.path());
        adapter().setBaseUrl(demo().baseURL());
        // The app's rule in small: a path chooses the result; otherwise transport errors fail.
        adapter().setValidateBlock([this](const std::shared_ptr<PLXFirework>& firework) -> long {
            // Fragments are tried in the map's key order and the first one found in the URL wins,
            // even when the transport reported an error.
            for (const auto& [fragment, result] : results_) {
                if (firework->urlString().find(fragment) != std::string::npos) return result;
            }
            return firework->responseError() ? 2 : 1;
        });
    }
    void TearDown() override {
        // The block captures this, so it has to leave the singleton before the fixture is
        // destroyed; a later request would otherwise call into a dead object.
        adapter().setValidateBlock(nullptr);
        adapter().disableFreshnessCache();
        DemoServiceFixture::TearDown();
    }
    static PLXFireworkAdapter& adapter() { return PLXFireworkAdapter::sharedInstance(); }
    std::size_t requestsTo(const std::string& path) {
        std::size_t n = 0;
        // Each comparison adds 0 or 1. The query is held apart from the path, so "/test/echo"
        // counts echo requests whatever their query.
        for (const auto& request : demo().requests()) n += request.path == path;
        return n;
    }

    struct Outcome {
        // The fields are atomic because a block that runs on the wrong thread is the very case
        // offMain has to record.
        std::atomic<int> successes{0}, failures{0};
        std::atomic<bool> offMain{false};
    };
    // The blocks hold outcome by reference, so it must outlive the last callback of the firework.
    // offMain is set but not cleared, so a single stray callback stays visible.
    static void start(const std::shared_ptr<PLXFirework>& firework, Outcome& outcome) {
        firework->resumeWithSuccessBlock(
            [&outcome](const std::shared_ptr<PLXFirework>&) {
                if (!DispatchQueue::isMainThread()) outcome.offMain = true;
                ++outcome.successes;
            },
            [&outcome](const std::shared_ptr<PLXFirework>&) {
                if (!DispatchQueue::isMainThread()) outcome.offMain = true;
                ++outcome.failures;
            });
    }

    std::map<std::string, long> results_;
    TemporaryFolder container_;
};
}  // namespace

TEST_F(PLXFireworkHostTest, DeliversExactlyOneBlockOnTheMainQueuePerValidationResult) {
    // r=1 is left out of the map and falls through to the rule's default of 1, so the three cases
    // cover success, failure and held back.
    results_ = {{"/test/echo?r=2", 2}, {"/test/echo?r=3", 3}};
    struct Case {
        std::string path;
        int successes, failures;
    };
    for (const Case& c :
         std::vector<Case>{{"/test/echo?r=1", 1, 0}, {"/test/echo?r=2", 0, 1}, {"/test/echo?r=3", 0, 0}}) {
        Outcome outcome;
        auto firework = PLXFirework::create(c.path);
        start(firework, outcome);
        // Waits for the end state, 3, rather than for a block, because the held-back request
        // reaches that state without running one.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return firework->state() == 3; }, 10)) << c.path;
        // Runs what is still queued on the main loop, so that a late or second delivery shows in
        // the counts.
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(outcome.successes, c.successes) << c.path;
        EXPECT_EQ(outcome.failures, c.failures) << c.path;
        EXPECT_FALSE(outcome.offMain) << c.path;
        // 1 marks an answer from the network; the freshness tests below see 2 for one from the
        // cache.
        EXPECT_EQ(firework->dataSource(), 1) << c.path;
        // A held-back request keeps its blocks for the sending again.
        EXPECT_EQ(static_cast<bool>(firework->successBlock()), c.path.ends_with("3")) << c.path;
    }
    // One request for each case: a held-back firework is not sent again by itself.
    EXPECT_EQ(demo().requests().size(), 3u);
}

TEST_F(PLXFireworkHostTest, TransportFailureFailsAndCancelledRunsNothing) {
    demo().setFault("/test/slow", fault([](DemoServer::Fault& f) { f.neverAnswer = true; }));
    Outcome cancelled;
    auto slow = PLXFirework::create("/test/slow");
    start(slow, cancelled);
    // Waits until the server has seen the request, so that the cancel meets one in flight, which
    // neverAnswer keeps open.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return requestsTo("/test/slow") == 1; }, 10));
    slow->cancel();
    // The result is ignored on purpose: this only gives the cancelled request up to five seconds
    // to end. What counts is that no block ran.
    RunLoop::main().runUntil([&] { return slow->state() == 3; }, 5);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(cancelled.successes + cancelled.failures, 0);

    demo().setFault("/test/broken", fault([](DemoServer::Fault& f) { f.httpStatus = 500; }));
    Outcome broken;
    auto firework = PLXFirework::create("/test/broken");
    start(firework, broken);
    // Either block ends the wait, so a wrong success fails the checks below at once instead of
    // using up the ten seconds.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return broken.failures + broken.successes > 0; }, 10));
    EXPECT_EQ(broken.failures, 1);
    EXPECT_TRUE(firework->responseError());
    EXPECT_EQ(firework->responseStatusCode(), 500);

    Outcome unsendable;
    // Neither the method value 7 nor the session type 4 below can be sent. Such a firework runs
    // neither block, so a caller must not wait for one.
    auto badMethod = PLXFirework::create("/test/echo", Value(), static_cast<PLXRequestMethod>(7));
    start(badMethod, unsendable);
    auto badSession = PLXFirework::create("/test/echo");
    badSession->setSessionConfigurationType(4);
    start(badSession, unsendable);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(unsendable.successes + unsendable.failures, 0);
}

TEST_F(PLXFireworkHostTest, ChainStopsAtFirstFailureAndOnBreakChain) {
    results_ = {{"/test/echo?step=2", 2}};
    // Counts the members' own blocks, which have to run besides those of the chain.
    Outcome members;
    std::vector<std::shared_ptr<PLXFirework>> fireworks;
    for (int step = 1; step <= 3; ++step) {
        auto firework = PLXFirework::create("/test/echo?step=" + std::to_string(step));
        firework->setSuccessBlock([&](const std::shared_ptr<PLXFirework>&) { ++members.successes; },
                                  [&](const std::shared_ptr<PLXFirework>&) { ++members.failures; });
        fireworks.push_back(firework);
    }
    std::shared_ptr<PLXFirework> failedMember;
    int chainSuccesses = 0;
    PLXChainFirework::create(fireworks)->resumeWithSuccessBlock(
        [&](const std::shared_ptr<PLXChainFirework>&) { ++chainSuccesses; },
        [&](const std::shared_ptr<PLXChainFirework>&, const std::shared_ptr<PLXFirework>& failed) {
            failedMember = failed;
        });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return failedMember != nullptr; }, 10));
    RunLoop::main().runUntilIdle();
    // Step 1 passes and step 2 gets result 2, so the chain reports the member at index 1, after
    // one success and one failure among the members.
    EXPECT_EQ(failedMember, fireworks[1]);
    EXPECT_EQ(members.successes, 1);
    EXPECT_EQ(members.failures, 1);
    EXPECT_EQ(chainSuccesses, 0);
    EXPECT_EQ(demo().requests().size(), 2u);  // the third was never sent

    // Starts the request count afresh; chainSuccesses carries on and must stay at 0 through both
    // halves.
    demo().clearRequests();
    auto first = PLXFirework::create("/test/echo?break=1");
    auto second = PLXFirework::create("/test/echo?break=2");
    bool firstDone = false;
    first->setSuccessBlock(
        [&](const std::shared_ptr<PLXFirework>& self) {
            firstDone = true;
            // Called inside the success block, before the chain moves on: the second member is
            // then not sent and the chain's success block does not run.
            self->breakChain();
        },
        nullptr);
    PLXChainFirework::create({first, second})
        ->resumeWithSuccessBlock([&](const std::shared_ptr<PLXChainFirework>&) { ++chainSuccesses; },
                                 nullptr);
    // A broken chain gives no success to wait for. The test waits for the first member and then
    // lets the loop go idle, so a second request sent by mistake would have its chance to appear.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return firstDone; }, 10));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(chainSuccesses, 0);
    EXPECT_EQ(demo().requests().size(), 1u);
}

TEST_F(PLXFireworkHostTest, ChainWaitsForAHeldBackMember) {
    results_ = {{"held=1", 3}};
    auto held = PLXFirework::create("/test/echo?held=1");
    auto next = PLXFirework::create("/test/echo?next=1");
    int chainSuccesses = 0, chainFailures = 0;
    PLXChainFirework::create({held, next})
        ->resumeWithSuccessBlock([&](const std::shared_ptr<PLXChainFirework>&) { ++chainSuccesses; },
                                 [&](const std::shared_ptr<PLXChainFirework>&,
                                     const std::shared_ptr<PLXFirework>&) { ++chainFailures; });
    // The member has reached its end state, yet the chain must stay open, since the request may
    // still be sent again.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return held->state() == 3; }, 10));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(chainSuccesses + chainFailures, 0);  // neither failed nor succeeded yet
    results_.clear();  // the relogin succeeded: the held request is sent again and passes
    // The same object is resumed, so it still has its blocks and its place in the chain, and its
    // success lets next go out.
    held->resume();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return chainSuccesses == 1; }, 10));
    EXPECT_EQ(chainFailures, 0);
    // held was sent twice and next once.
    EXPECT_EQ(requestsTo("/test/echo"), 3u);
}

TEST_F(PLXFireworkHostTest, BatchReportsOnceAfterAllMembers) {
    results_ = {{"fail=1", 2}};
    int successes = 0, failures = 0;
    std::size_t failedCount = 0;
    PLXBatchFirework::create({PLXFirework::create("/test/echo?a=1"), PLXFirework::create("/test/echo?b=1")},
                             false)
        ->resumeWithSuccessBlock(
            [&](const std::shared_ptr<PLXBatchFirework>& batch) {
                ++successes;
                // The count has to be complete by the time the block runs: 2 of 2 here.
                EXPECT_EQ(batch->excutedCount(), 2);
            },
            nullptr);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return successes > 0; }, 10));

    // The delay lets the failing member end well before the slow one. A batch that reported at the
    // first failure would find slow not yet in state 3.
    demo().setFault("/test/respond", fault([](DemoServer::Fault& f) { f.delaySeconds = 0.3; }));
    // The encoded body is {}, a valid empty JSON object, so this member succeeds and the failed
    // list holds just the other one.
    auto slow = PLXFirework::create("/test/respond?status=200&contentType=application/json&body=%7B%7D");
    PLXBatchFirework::create({PLXFirework::create("/test/echo?fail=1"), slow}, false)
        ->resumeWithSuccessBlock(
            [&](const std::shared_ptr<PLXBatchFirework>&) { ++successes; },
            [&](const std::shared_ptr<PLXBatchFirework>&, const PLXBatchFirework::FireworkList& failed) {
                ++failures;
                failedCount = failed.size();
                EXPECT_EQ(slow->state(), 3);  // reported only after the slow member ended
            });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return failures > 0; }, 10));
    // The condition stays false, so this simply runs the loop for half a second, in which a second
    // report would show. successes must keep the 1 of the first batch.
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(failedCount, 1u);
}

TEST_F(PLXFireworkHostTest, FreshEntryIsServedWithoutARequestUntilItsAgeReachesTheFreshness) {
    ScopedManualClock clock;
    adapter().enableCacheWithFreshnessCachePatternDirectory(container_.file("network_cache_u1"), 10, 2097152);
    // Makes a new firework with the same path and parameters each time, so one fetch can reach the
    // next only through the cache.
    auto fetch = [&] {
        auto firework = PLXFirework::create("/test/echo", Value{{"q", "fresh"}});
        firework->setCachePattern(PLXCachePatternFreshness);
        firework->setCacheFreshnessInSecond(60);
        Outcome outcome;
        start(firework, outcome);
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return outcome.successes + outcome.failures > 0; }, 10));
        EXPECT_EQ(outcome.successes, 1);
        return firework;
    };
    EXPECT_EQ(fetch()->dataSource(), 1);
    PLXFireworkHost::sharedInstance().purgeInMemoryCache();  // the entry reaches the disk now, at T
    // At an age of 59 the entry is under its freshness of 60 and is served. One more second brings
    // it to 60, and an age equal to the freshness already counts as stale.
    clock.advance(59);
    auto cached = fetch();
    EXPECT_EQ(cached->dataSource(), 2);
    // The echo service sends back the query it received, so the body shows that the cached answer
    // belongs to this request.
    EXPECT_EQ(cached->responseJSONObject()["data"]["query"]["q"], Value("fresh"));
    EXPECT_EQ(requestsTo("/test/echo"), 1u);
    clock.advance(1);
    EXPECT_EQ(fetch()->dataSource(), 1);
    EXPECT_EQ(requestsTo("/test/echo"), 2u);

    // Another account's folder never answers with this account's entries.
    adapter().enableCacheWithFreshnessCachePatternDirectory(container_.file("network_cache_u2"), 10, 2097152);
    // With memory emptied as well, an answer without a request could come only from the new
    // folder, which holds no entry for it.
    PLXFireworkHost::sharedInstance().purgeInMemoryCache();
    EXPECT_EQ(fetch()->dataSource(), 1);
}

TEST_F(PLXFireworkHostTest, FreshnessRequestNamingNoFreshnessKeepsItsAnswerFor180Seconds) {
    ScopedManualClock clock;
    adapter().enableCacheWithFreshnessCachePatternDirectory(container_.file("network_cache_d"), 10, 2097152);
    auto fetch = [&] {
        auto firework = PLXFirework::create("/test/echo", Value{{"q", "default"}});
        // setCacheFreshnessInSecond is left out, so the default decides how long the answer lasts.
        firework->setCachePattern(PLXCachePatternFreshness);
        Outcome outcome;
        start(firework, outcome);
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return outcome.successes + outcome.failures > 0; }, 10));
        return firework->dataSource();
    };
    EXPECT_EQ(fetch(), 1);
    PLXFireworkHost::sharedInstance().purgeInMemoryCache();
    // At 179 seconds the entry still answers; one second later its age equals 180 and the request
    // goes out. That makes two requests for three fetches.
    clock.advance(179);
    EXPECT_EQ(fetch(), 2);
    clock.advance(1);
    EXPECT_EQ(fetch(), 1);
    EXPECT_EQ(requestsTo("/test/echo"), 2u);
}

TEST_F(PLXFireworkHostTest, SerializersBelongToEachSendingAndLeaveTheManagersAlone) {
    auto manager = PLXFireworkHost::sharedInstance().defaultManager();
    // Kept from before the first sending, to check at the end that the manager still holds the
    // same serializers.
    const auto managerRequestSerializer = manager->requestSerializer();
    const auto managerResponseSerializer = manager->responseSerializer();
    // Names are compared without regard to case, as HTTP header names are. nullopt alone means
    // that the request came without the header; if no request matches the query, a test failure is
    // recorded too, so the two cases cannot be confused.
    auto headerOf = [&](const std::string& query, const std::string& field) -> std::optional<std::string> {
        for (const auto& request : demo().requests()) {
            if (request.query != query) continue;
            for (const auto& [name, value] : request.headers)
                if (strcasecmp(name.c_str(), field.c_str()) == 0) return value;
            return std::nullopt;
        }
        ADD_FAILURE() << "no request with " << query;
        return std::nullopt;
    };
    auto finish = [](const std::shared_ptr<PLXFirework>& firework) {
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return firework->state() == 3; }, 10));
    };

    // Two requests in flight at once: the header of one never reaches the other.
    Outcome outcome;
    auto own = PLXFirework::create("/test/echo?n=1");
    ASSERT_TRUE(own->setHeaderField(Value{{"X-Trace", "one"}}));
    own->setTimeoutInterval(7);
    auto plain = PLXFirework::create("/test/echo?n=2");
    // Both are started before either is waited for, so a header left on a shared serializer could
    // show up in the other request.
    start(own, outcome);
    start(plain, outcome);
    finish(own);
    finish(plain);
    EXPECT_EQ(outcome.successes, 2);
    EXPECT_EQ(headerOf("n=1", "X-Trace"), "one");
    EXPECT_EQ(headerOf("n=2", "X-Trace"), std::nullopt);
    // The timeout is not sent to the server, so it is read from the request the task was made
    // with.
    EXPECT_EQ(own->dataTask()->originalRequest().timeoutInterval(), 7);
    EXPECT_NE(plain->dataTask()->originalRequest().timeoutInterval(), 7);

    // The adapter's response settings apply from the next sending on: acceptable content types that
    // leave JSON out refuse the answer; cleared again, it is read as JSON; raw data hands the bytes over.
    struct Case {
        std::optional<std::set<std::string>> acceptable;
        long responseType;
        bool succeeds, isData;
    };
    // Type 2 reads the answer as JSON and type 1 leaves it as bytes. The first two cases differ
    // only in the acceptable types, so the refusal can come from nothing else.
    for (const Case& c : std::vector<Case>{{std::set<std::string>{"text/plain"}, 2, false, false},
                                           {std::nullopt, 2, true, false},
                                           {std::nullopt, 1, true, true}}) {
        adapter().setAcceptableContentTypes(c.acceptable);
        adapter().setResponseSerializerType(c.responseType);
        Outcome one;
        auto firework = PLXFirework::create("/test/echo?n=3");
        start(firework, one);
        finish(firework);
        EXPECT_EQ(one.successes, c.succeeds ? 1 : 0) << c.responseType;
        // This holds for the refused answer too: it must not turn up as raw bytes.
        EXPECT_EQ(firework->responseJSONObject().isData(), c.isData) << c.responseType;
        if (c.succeeds && !c.isData) {
            EXPECT_TRUE(firework->responseJSONObject().isDictionary());
        }
    }
    // TearDown does not restore this setting and the adapter outlives the test, so type 2 is put
    // back here. The last case has already cleared the acceptable types.
    adapter().setResponseSerializerType(2);

    EXPECT_EQ(manager->requestSerializer(), managerRequestSerializer);
    EXPECT_EQ(manager->responseSerializer(), managerResponseSerializer);
    // A header that is not set reads as an empty string, so X-Trace stayed with its own sending.
    EXPECT_EQ(managerRequestSerializer->valueForHTTPHeaderField("X-Trace"), "");
}

namespace {
// resumeData chooses how a cut download goes on: from the transport's resume data, or from a
// partial file with a Range request. name becomes the ending of the test's name.
struct DownloadForm {
    bool resumeData;
    const char* name;
};
// Takes over the whole dispatcher fixture, so the tests below have its demo service, adapter rule
// and container folder, and run once for each form.
class PLXResumableDownloadTest : public PLXFireworkHostTest,
                                 public ::testing::WithParamInterface<DownloadForm> {};
}  // namespace

TEST_P(PLXResumableDownloadTest, ACutDownloadResumesWithIdenticalBytes) {
    const std::size_t total = 200000;
    const std::string path = "/test/bytes/" + std::to_string(total);
    const std::string destination = container_.file("downloaded.bin");
    demo().setFault(path, fault([](DemoServer::Fault& f) { f.closeMidBody = true; }));
    // Each attempt is a new firework with the same path and destination, so what the second one
    // resumes from must have been kept outside the first object.
    auto download = [&] {
        auto firework = PLXDownloadFirework::create(path, destination);
        firework->setIsProvideETagOrLastModified(GetParam().resumeData);
        Outcome outcome;
        start(firework, outcome);
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return outcome.successes + outcome.failures > 0; }, 15));
        // outcome ends with this lambda, so the number is loaded and returned instead of the
        // atomic.
        return std::make_pair(firework, outcome.successes.load());
    };
    auto [cut, cutSucceeded] = download();
    EXPECT_EQ(cutSucceeded, 0);
    EXPECT_TRUE(cut->responseError());
    // A partial body must not appear at the destination, where it could be taken for the finished
    // file.
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(destination));

    demo().clearFaults();
    // Emptying the request log leaves only the second attempt's request for the checks below.
    demo().clearRequests();
    auto [whole, wholeSucceeded] = download();
    ASSERT_EQ(wholeSucceeded, 1);
    auto bytes = NSFileManager::defaultManager().contentsAtPath(destination);
    ASSERT_TRUE(bytes);
    // Comparing the whole content catches a gap or an overlap at the point where the two attempts
    // join.
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), DemoTestRoutes::bytes(0, total));
    EXPECT_EQ(whole->downloadedContentPath(), destination);
    // For a download the response object is the path of the file, not its content.
    EXPECT_EQ(whole->responseJSONObject(), Value(destination));
    auto requests = demo().requests();
    ASSERT_EQ(requests.size(), 1u);
    auto range = requests[0].headers.find("Range");
    // Both spellings are looked up, since the header's name may arrive in either case.
    if (range == requests[0].headers.end()) range = requests[0].headers.find("range");
    ASSERT_NE(range, requests[0].headers.end()) << "the second attempt must ask only for the rest";
    // A range starting at 0 would ask for the entire file again, so the header's presence alone
    // does not prove a resume.
    EXPECT_NE(range->second, "bytes=0-");
}

TEST_P(PLXResumableDownloadTest, AFileDownloadIsBoundByTheDownloadLimitsNotTheAnswerOnes) {
    // An API answer may not be this large; a file download may.
    NSURLSessionConfiguration configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
    // The API limit of 1024 is far below the 150,000 bytes asked for, so the download can pass
    // only if that limit is not applied to it.
    configuration.setLimits(NSURLResponseKind::API, {1024, 0});
    auto manager = std::make_shared<PLXHTTPSessionManager>(std::string(), configuration);
    const std::size_t total = 150000;
    const std::string destination = container_.file("bounded.bin");
    bool done = false;
    std::optional<NSError> error;
    // Calls the manager without the dispatcher, since the changed limits belong to this manager's
    // own configuration.
    manager->GET(
        demo().baseURL() + "/test/bytes/" + std::to_string(total), Value(), destination,
        GetParam().resumeData, nullptr, [&](const auto&, const std::string&) { done = true; },
        [&](const auto&, const NSError& e) {
            done = true;
            error = e;
        });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 15));
    // The streamed text is evaluated only when the assertion fails, so error is dereferenced only
    // when it holds a value.
    ASSERT_FALSE(error) << error->localizedDescription();
    auto bytes = NSFileManager::defaultManager().contentsAtPath(destination);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), DemoTestRoutes::bytes(0, total));
}

TEST_P(PLXResumableDownloadTest, SuccessAndFailureBlocksRunOnTheMainQueue) {
    // Used directly, so delivery on the main queue has to come from the manager and not from the
    // dispatcher above it.
    auto manager = PLXHTTPSessionManager::manager();
    const std::string path = "/test/bytes/100000";
    struct Case {
        bool cut;
        const char* name;
    };
    for (const Case& c : {Case{false, "whole"}, Case{true, "cut"}}) {
        SCOPED_TRACE(c.name);
        // Both passes share one path, so any fault set on it earlier is cleared before the pass
        // chooses its own.
        demo().clearFaults();
        if (c.cut) demo().setFault(path, fault([](DemoServer::Fault& f) { f.closeMidBody = true; }));
        std::atomic<bool> done{false}, succeeded{false}, onMain{false};
        // Each pass writes to its own file, so the cut download cannot meet the finished file of
        // the whole one.
        manager->GET(
            demo().baseURL() + path, Value(), container_.file(std::string(c.name) + ".bin"),
            GetParam().resumeData, nullptr,
            [&](const auto&, const std::string&) {
                onMain = DispatchQueue::isMainThread();
                succeeded = true;
                // done is set last in both blocks, so the other flags are already written once the
                // wait sees it.
                done = true;
            },
            [&](const auto&, const NSError&) {
                onMain = DispatchQueue::isMainThread();
                done = true;
            });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, 15));
        // Requires the cut pass to fail, so that onMain has been set by the failure block there
        // and by the success block in the other pass.
        EXPECT_EQ(succeeded.load(), !c.cut);
        EXPECT_TRUE(onMain.load());
    }
    demo().clearFaults();
}

// GoogleTest builds test names from the returned text, so each form's name must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothForms, PLXResumableDownloadTest,
                         ::testing::Values(DownloadForm{true, "ResumeData"}, DownloadForm{false, "Range"}),
                         [](const auto& info) { return std::string(info.param.name); });
