// The second HTTP utility, the blocking calls and the error model's user texts, against the demo service.
#include <gtest/gtest.h>
#include <strings.h>

#include <future>
#include <memory>
#include <vector>

#include "DemoRequest.h"
#include "DemoResponse.h"
#include "DemoRouter.h"
#include "NetworkUtils.h"
#include "RequestPolicyTestSupport.h"
#include "ZBHttpUtility.h"

namespace {

// Counts rather than flags, so a callback that runs twice shows up as 2 and fails the checks for
// exactly 1.
struct Result {
    int successes = 0;
    int failures = 0;
    Value response;
    std::optional<ZBNetWorkError> error;
    bool done() const { return successes + failures > 0; }
};

using Verb = void (*)(const std::string&, const Value&, ZBHttpUtility::Success, ZBHttpUtility::Failure);

// One file part, zero bytes included.
const Bytes kFileBytes = {'P', 'N', 'G', 0, 1, 2, 0xFF, 'z'};

// Gives the multipart call the signature of the other verbs by fixing its file part, so the tests
// can run it from the same table and through the same helpers.
void multipartForm(const std::string& path, const Value& params, ZBHttpUtility::Success success,
                   ZBHttpUtility::Failure failure) {
    ZBHttpUtility::POSTMutipartForm(path, params, kFileBytes, "file", "answer.png", "image/png",
                                    std::move(success), std::move(failure));
}

class ZBHttpUtilityTest : public RequestPolicyFixture {
protected:
    std::shared_ptr<Result> start(Verb verb, const std::string& path, const Value& params = Value()) {
        // Shared with both callbacks, which hold it by value. An answer arriving after the test
        // has stopped waiting still writes into a living object.
        auto result = std::make_shared<Result>();
        verb(
            path, params,
            [result](const Value& response) {
                result->successes++;
                result->response = response;
            },
            [result](const ZBNetWorkError& error) {
                result->failures++;
                result->error = error;
            });
        return result;
    }
    std::shared_ptr<Result> run(Verb verb, const std::string& path, const Value& params = Value()) {
        auto result = start(verb, path, params);
        EXPECT_TRUE(waitFor([&] { return result->done(); })) << path;
        // done() is true after the first callback. Running the loop until it is idle gives a
        // second, unwanted one the chance to be counted.
        RunLoop::main().runUntilIdle();
        return result;
    }
    // The service is sent the digest of the password, not the password itself. The ASSERT leaves
    // just this helper, so a failed sign-in is reported while the calling test goes on.
    void signIn() {
        auto result = run(
            &ZBHttpUtility::POST, ZBNetworkUtil::loginPath,
            Value::dictionary(
                {{"account", "13800000001"}, {"pass", DemoPasswords::md5Hex("123456")}, {"deviceType", 2}}));
        ASSERT_EQ(result->successes, 1);
    }
};

TEST_F(ZBHttpUtilityTest, EnvelopeCodesPerVerb) {
    // For GET, 10 and 11 are failures; for every other verb they succeed.
    struct Case {
        // Pasted unquoted into the JSON body, so 0 arrives as a number and the last entry, which
        // has its own quotes, as a text. That text does not count as the success code 0.
        std::string code;
        bool getSucceeds, othersSucceed, relogin;
    };
    const std::vector<Case> cases = {
        {"0", true, true, false},       {"9999", true, true, false},    {"10", false, true, false},
        {"11", false, true, false},     {"9928", true, true, false},    {"9936", true, true, false},
        {"3001", false, false, true},   {"3004", false, false, true},   {"1", false, false, false},
        {"10000", false, false, false}, {"\"0\"", false, false, false},
    };
    const std::vector<std::pair<const char*, Verb>> verbs = {
        {"GET", &ZBHttpUtility::GET},       {"POST", &ZBHttpUtility::POST},
        {"PUT", &ZBHttpUtility::PUT},       {"PATCH", &ZBHttpUtility::PATCH},
        {"DELETE", &ZBHttpUtility::DELETE}, {"multipart POST", &multipartForm},
    };
    for (const auto& [name, verb] : verbs) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.code);
            // Emptied for each call, so the login count below belongs to this code and verb alone.
            demo().clearRequests();
            // A body for every verb: the demo's HTTP library refuses a PATCH without a length.
            auto result = run(verb, respondPath("{\"code\":" + c.code + ",\"msg\":\"m\",\"data\":[]}"),
                              Value::dictionary({{"k", 1}}));
            // Made a std::string because comparing two char pointers would compare addresses.
            bool succeeds = std::string(name) == "GET" ? c.getSucceeds : c.othersSucceed;
            EXPECT_EQ(result->successes, succeeds ? 1 : 0);
            EXPECT_EQ(result->failures, succeeds ? 0 : 1);
            // The path answers with the same body however often it is asked, so 3001 and 3004 lead
            // to one login and the call still fails afterwards.
            EXPECT_EQ(countRequests("POST", ZBNetworkUtil::loginPath), c.relogin ? 1u : 0u);
            if (succeeds) {
                EXPECT_EQ(result->response["msg"].stringValue(), "m");  // the whole envelope
            } else if (c.code != "\"0\"") {
                ASSERT_TRUE(result->error);
                // The quoted code is kept out of this branch because stol throws on a text that
                // begins with a quote.
                EXPECT_EQ(result->error->code(), std::stol(c.code));
            }
        }
    }
}

TEST_F(ZBHttpUtilityTest, ExpiredSessionReloginsOnceForEveryWaitingCall) {
    signIn();
    // Shows that the login's cookie reached the session object, and not just the HTTP layer.
    EXPECT_EQ(account->sessionCookie()["Name"].stringValue(), "vlt-test-session-id");
    demo().expireSessions(3001);
    demo().clearRequests();
    std::vector<std::shared_ptr<Result>> results;
    for (int i = 0; i < 3; ++i) {
        results.push_back(
            start(&ZBHttpUtility::GET, "/mapi/v1/user-center/account-info", Value::dictionary({{"i", i}})));
    }
    // All three calls are started before any waiting is done, so they overlap and find the session
    // expired together.
    ASSERT_TRUE(waitFor([&] { return results[0]->done() && results[1]->done() && results[2]->done(); }));
    RunLoop::main().runUntilIdle();
    for (auto& r : results) EXPECT_EQ(r->successes, 1);
    EXPECT_EQ(countRequests("POST", ZBNetworkUtil::loginPath), 1u);
    // Three refused sends and three resends after the shared login make six.
    EXPECT_EQ(countRequests("GET", "/mapi/v1/user-center/account-info"), 6u);
}

TEST_F(ZBHttpUtilityTest, MultipartReloginResendsTheSameFilePart) {
    // A signed-in upload endpoint of this test's own, answering with what it found in the form.
    demo().stop();
    // The route is added while the service is stopped, and the environment is pointed at the
    // service again once it has restarted. Signing in must come after both.
    demo().router().add(
        "POST", "/test/signed-upload",
        [](DemoRequest& request) {
            std::string data = "{\"files\":[";
            for (const auto& part : request.parts) {
                // Plain form fields such as k have no file name and are passed over.
                if (part.filename.empty()) continue;
                // A closing brace at the end means that one file has already been written and a
                // comma is due. Before the first file the text ends with the opening bracket.
                if (data.back() == '}') data += ",";
                // The content is reported by its MD5, since raw bytes such as 0 and 0xFF could not
                // stand in a JSON string.
                data += "{\"name\":\"" + part.name + "\",\"filename\":\"" + part.filename +
                        "\",\"contentType\":\"" + part.contentType + "\",\"md5\":\"" +
                        DemoPasswords::md5Hex(part.content) + "\"}";
            }
            return DemoResponse::success(data + "]}");
        },
        DemoRouter::Access::Session);
    ASSERT_TRUE(demo().start());
    pointEnvironmentAtDemo();
    signIn();
    demo().expireSessions(3001);
    demo().clearRequests();

    auto result = run(&multipartForm, "/test/signed-upload", Value::dictionary({{"k", 1}}));
    EXPECT_EQ(result->successes, 1);
    EXPECT_EQ(result->failures, 0);
    EXPECT_EQ(countRequests("POST", ZBNetworkUtil::loginPath), 1u);
    const Value& files = result->response["data"]["files"];
    ASSERT_EQ(files.size(), 1u);
    // Typed as size_t because a bare 0 is also a null pointer constant and could be taken for a
    // key instead of an index.
    const Value& file = files[std::size_t{0}];
    EXPECT_EQ(file["name"].stringValue(), "file");
    EXPECT_EQ(file["filename"].stringValue(), "answer.png");
    EXPECT_EQ(file["contentType"].stringValue(), "image/png");
    EXPECT_EQ(file["md5"].stringValue(),
              DemoPasswords::md5Hex(std::string(kFileBytes.begin(), kFileBytes.end())));
    // The refused first send and the resend carried forms of the same length (the service keeps no
    // multipart body in its log; the answer above shows what the resend held).
    std::vector<DemoServer::LoggedRequest> sends;
    for (const auto& request : demo().requests())
        if (request.path == "/test/signed-upload") sends.push_back(request);
    ASSERT_EQ(sends.size(), 2u);
    // Header names are compared without regard to case, as HTTP defines them. A missing header
    // gives an empty text, so the length is checked for being present before the two sends are
    // compared; otherwise two missing ones would count as equal.
    auto header = [](const DemoServer::LoggedRequest& request, const std::string& name) {
        for (const auto& [key, value] : request.headers)
            if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
        return std::string();
    };
    for (const auto& send : sends)
        EXPECT_EQ(header(send, "Content-Type").rfind("multipart/form-data", 0), 0u)
            << header(send, "Content-Type");
    EXPECT_FALSE(header(sends[0], "Content-Length").empty());
    EXPECT_EQ(header(sends[0], "Content-Length"), header(sends[1], "Content-Length"));
}

TEST_F(ZBHttpUtilityTest, FailedReloginAndMissingRecordFailTheCall) {
    signIn();
    demo().expireSessions(3004);
    // The session has expired and the stored digest is now a wrong one, so the relogin is tried
    // and refused.
    setLoginRecord("13800000001", DemoPasswords::md5Hex("wrong"));
    demo().clearRequests();
    std::vector<std::shared_ptr<Result>> results;
    for (int i = 0; i < 3; ++i)
        results.push_back(start(&ZBHttpUtility::GET, "/mapi/v1/user-center/account-info"));
    ASSERT_TRUE(waitFor([&] { return results[0]->done() && results[1]->done() && results[2]->done(); }));
    for (auto& r : results) {
        EXPECT_EQ(r->failures, 1);
        ASSERT_TRUE(r->error);
        // The waiting calls fail with the code of the refused login, not with the 3004 that set it
        // off, and the three share a single attempt.
        EXPECT_EQ(r->error->code(), 9901);
    }
    EXPECT_EQ(countRequests("POST", ZBNetworkUtil::loginPath), 1u);

    // Without a record loginCredentials() answers nothing, so there is nothing to log in with. The
    // call gets its own 3004 back, and the login count stays at the 1 from before, as the log was
    // not cleared in between.
    account->clearLoginRecord();
    auto alone = run(&ZBHttpUtility::GET, "/mapi/v1/user-center/account-info");
    EXPECT_EQ(alone->failures, 1);
    EXPECT_EQ(alone->error->code(), 3004);
    EXPECT_EQ(countRequests("POST", ZBNetworkUtil::loginPath), 1u);
}

TEST_F(ZBHttpUtilityTest, AbsoluteUrlsTransportErrorsAndBodiesWithoutEnvelope) {
    EXPECT_EQ(ZBHttpUtility::addBaseUrl("/x"), demo().baseURL() + "/x");
    EXPECT_EQ(ZBHttpUtility::addBaseUrl("http://other/x"), "http://other/x");
    auto absolute =
        run(&ZBHttpUtility::GET, demo().baseURL() + "/test/echo", Value::dictionary({{"b", "x y"}}));
    EXPECT_EQ(absolute->successes, 1);
    EXPECT_EQ(absolute->response["data"]["query"]["b"].stringValue(), "x y");

    DemoServer::Fault fault;
    // An HTTP error status counts as a transport failure: the error carries no code from an
    // envelope.
    fault.httpStatus = 500;
    demo().setFault("/test/echo", fault);
    auto transport = run(&ZBHttpUtility::POST, "/test/echo");
    ASSERT_EQ(transport->failures, 1);
    EXPECT_FALSE(transport->error->hasErrorCode());

    // Valid JSON, but a list has no place for a code, so the user sees the general text for a busy
    // server.
    auto array = run(&ZBHttpUtility::GET, respondPath("[1]"));
    ASSERT_EQ(array->failures, 1);
    EXPECT_EQ(array->error->localizedDescription(), ZBNetWorkError::serverBusyText);
}

// ---- blocking calls (run off the main thread, as the message link does)

template <class F>
auto offMain(F&& f) {
    // The async policy makes sure that another thread is used; the default one may run the
    // function on the calling thread inside get(). As get() waits here, lambdas may capture the
    // test's locals by reference.
    return std::async(std::launch::async, std::forward<F>(f)).get();
}

TEST_F(ZBHttpUtilityTest, BlockingCalls) {
    const std::string base = demo().baseURL();
    auto echo = offMain([&] {
        // The value contains a space, & and =. Sent unencoded, it would be split into a second
        // parameter z.
        return NetworkUtils::syncGet(base + "/test/echo", Value::dictionary({{"a", 1}, {"b", "x y&z=1"}}),
                                     Value::dictionary({{"Charset", "gbk"}}));
    });
    ASSERT_TRUE(echo);
    const Value& data = (*echo)["data"];
    EXPECT_EQ(data["query"]["a"].stringValue(), "1");
    EXPECT_EQ(data["query"]["b"].stringValue(), "x y&z=1");  // encoded on the way, decoded by the server
    EXPECT_EQ(data["headers"]["Charset"].stringValue(), "gbk");
    // The header may be logged under either spelling. The missing one reads as an empty text, so
    // the two joined give the value once.
    EXPECT_EQ(data["headers"]["connection"].stringValue() + data["headers"]["Connection"].stringValue(),
              "keep-alive");

    // The blocking read takes any JSON, even a bare number without an envelope; a body that is not
    // JSON gives no value.
    auto number =
        offMain([&] { return NetworkUtils::syncGet(base + "/test/respond?body=5", Value(), Value()); });
    ASSERT_TRUE(number);
    EXPECT_EQ(number->intValue(), 5);
    EXPECT_FALSE(
        offMain([&] { return NetworkUtils::syncGet(base + "/test/respond?body=nope", Value(), Value()); }));
    auto request =
        NetworkUtils::createSyncGetRequest(base + "/x?k=1", Value::dictionary({{"a", 1}}), Value());
    // The URL already has a query, so the parameter is joined with &. An empty dictionary adds
    // nothing, not even a question mark.
    EXPECT_EQ(request.URL(), base + "/x?k=1&a=1");
    EXPECT_EQ(NetworkUtils::createSyncGetRequest(base + "/x", Value::emptyDictionary(), Value()).URL(),
              base + "/x");

    Bytes body = {'h', 'i'};
    auto posted = offMain([&] { return NetworkUtils::syncPost(base + "/test/echo", Value(), "f", body); });
    ASSERT_TRUE(posted);
    // syncPost hands back the raw bytes, so the test parses them itself.
    EXPECT_EQ(Value::fromJSON(std::string(posted->begin(), posted->end()))
                  ->
                  operator[]("data")["body"]
                  .stringValue(),
              "hi");
    // An error page is not data.
    EXPECT_FALSE(offMain([&] {
        return NetworkUtils::syncPost(base + "/test/respond?status=500&body=oops", Value(), "", body);
    }));
    // Only status 200 is taken as success here; 201 is refused although HTTP counts it as one too.
    EXPECT_TRUE(
        offMain([&] { return NetworkUtils::syncPut(base + "/test/respond?status=200", Value(), body); }));
    EXPECT_FALSE(
        offMain([&] { return NetworkUtils::syncPut(base + "/test/respond?status=201", Value(), body); }));
    EXPECT_EQ(
        NetworkUtils::createSyncPutRequest(base, Value(), body).valueForHTTPHeaderField("Content-Length"),
        "2");
    // The main thread is refused rather than frozen.
    EXPECT_FALSE(NetworkUtils::syncPut(base + "/test/respond?status=200", Value(), body));
}

// ---- the user-facing texts

TEST(ZBNetWorkErrorTest, UserTexts) {
    // The error text depends on the network state, which is read from the installed session, so
    // the test puts in one it can control.
    auto session = TestSession::install();
    struct Case {
        Value code;
        std::string msg;
        long networkState;
        std::string expected;
    };
    // The network hint appears for states 0 and -1 when there is no code. The last entry shows the
    // server's own text winning even with state 0, while for 9901 the built-in hint wins over it.
    const std::vector<Case> cases = {
        {Value(), "", 0, "请检查网络"},
        {Value(), "", -1, "请检查网络"},
        {Value(), "", 2, "服务器吓cry了！呆会儿试试吧"},
        {Value(9901), "server text", 2, "用户名或密码错误"},  // listed: its hint, not the server's text
        {Value(3002), "server text", 2, "服务器吓cry了！呆会儿试试吧"},
        {Value(0), "", 2, "服务器吓cry了！呆会儿试试吧"},
        {Value(-5), "", 2, "服务器吓cry了！呆会儿试试吧"},
        {Value(9999), "m", 2, "服务器吓cry了！呆会儿试试吧"},
        {Value(10001), "服务器说的话", 0, "服务器说的话"},
    };
    for (const auto& c : cases) {
        session->setNetworkState(c.networkState);
        // A null code stands for a failure below HTTP, built from an NSError; the other entries
        // are built from an envelope.
        ZBNetWorkError error =
            c.code.isNull() ? ZBNetWorkError(NSError::errorWithDomain(NSURLErrorDomain, -1009))
                            : ZBNetWorkError(Value::dictionary({{"errorCode", c.code}, {"msg", c.msg}}));
        EXPECT_EQ(error.localizedDescription(), c.expected) << c.code.description();
    }
    // Puts the earlier session back so that later tests do not run with this one. The checks below
    // do not set a network state.
    session->uninstall();

    ZBNetWorkError envelope(Value::dictionary({{"errorCode", 9901}, {"other", 1}}));
    EXPECT_EQ(envelope.code(), 9901);
    EXPECT_EQ(envelope.domain(), "ZBRequestErrorDomian");
    EXPECT_EQ(envelope.description(), "用户名或密码错误");
    ZBNetWorkError transport(NSURLErrorDomain, -1001, Value());
    EXPECT_EQ(transport.code(), -1001);
    EXPECT_EQ(transport.domain(), NSURLErrorDomain);
    ZBNetWorkError plain;
    EXPECT_EQ(plain.domain(), "ZBNetworkErrorDomain");
    EXPECT_EQ(plain.code(), -1);
    EXPECT_FALSE(plain.hasErrorCode());
    // Codes are matched as numbers: the text "3001" is not in the list, while the real 3001.0
    // equals the integer.
    EXPECT_FALSE(ZBNetWorkError::codeIsIn(Value("3001"), ZBNetWorkError::reloginCode()));
    EXPECT_TRUE(ZBNetWorkError::codeIsIn(Value(3001.0), ZBNetWorkError::reloginCode()));
}

}  // namespace
