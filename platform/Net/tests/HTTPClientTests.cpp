// The HTTP client against the in-process fixture server: envelopes and cookies, encodings, multipart,
// resumable downloads, timeouts, errors and the URL cache, certificates, task states.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <asio.hpp>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "AFHTTPSessionManager.h"
#include "Dispatch.h"
#include "FixtureServer.h"
#include "NSHTTPCookie.h"
#include "NSHTTPCookieStorage.h"
#include "NSURLCache.h"
#include "NSURLConnection.h"
#include "NetEngine.h"

namespace {

// What one call ended with. A test hands `succeed` and `fail` for the same Outcome to a call and
// pumps the main run loop with `wait` until `done` is set; whichever block ran has set it, and
// `error` tells which one. The checks then compare the outcome with what the server in this
// process saw: its echo of the request and its hit counts per path.
struct Outcome {
    bool done = false;
    Value object;
    std::optional<NSError> error;
    std::shared_ptr<NSURLSessionDataTask> task;
};

// The block keeps a reference to `o`, so the Outcome has to outlive the call it is given to.
AFHTTPSessionManager::Success succeed(Outcome& o) {
    return [&o](const auto& task, const Value& v) {
        o.done = true;
        o.object = v;
        o.task = task;
    };
}
AFHTTPSessionManager::Failure fail(Outcome& o) {
    return [&o](const auto& task, const NSError& e) {
        o.done = true;
        o.error = e;
        o.task = task;
    };
}
// The flag is taken by reference and looked at again as the loop runs, because the callbacks that
// set it run from that loop. False means the time ran out first.
bool wait(const bool& flag, double seconds = 5) {
    return RunLoop::main().runUntil([&] { return flag; }, seconds);
}
std::string hex(const std::string& bytes) {
    static const char* const digits = "0123456789abcdef";
    std::string out;
    // Going through unsigned char matters: a byte such as 0xd8 would be negative as a signed char
    // and index outside the digits. Here it gives 13 and 8, hence "d8".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}
std::string readFile(const std::string& path) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // string, so a comparison with known content then fails.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class HTTPClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cookie store and the URL cache are shared by the whole process. Left over from an
        // earlier test, a cookie would travel with the calls and a cached answer would keep a call
        // away from the server, which changes the hit counts.
        NSHTTPCookieStorage::sharedHTTPCookieStorage().deleteAllCookies();
        NSURLCache::sharedURLCache()->removeAllCachedResponses();
    }
    // The test framework builds a new fixture object for each test, so hit counts start from zero
    // every time.
    FixtureServer server;
    std::shared_ptr<AFHTTPSessionManager> manager = AFHTTPSessionManager::manager();
};

TEST_F(HTTPClientTest, EnvelopeIsParsedAndItsCookieGoesWithTheNextCall) {
    Outcome first;
    manager->GET(server.url("/envelope"), Value(), succeed(first), fail(first));
    ASSERT_TRUE(wait(first.done));
    // The streamed message is evaluated only when the assertion fails, that is, when there is an
    // error to take the description from. The same form is used throughout.
    ASSERT_FALSE(first.error) << first.error->localizedDescription();
    EXPECT_EQ(first.object["code"], Value(0));
    EXPECT_EQ(first.object["msg"].string(), "成功");
    EXPECT_EQ(first.object["data"]["n"], Value(7));
    ASSERT_EQ(first.task->response()->statusCode(), 200);

    auto cookies = NSHTTPCookieStorage::sharedHTTPCookieStorage().cookies();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].name(), "vlt-session-id");
    EXPECT_TRUE(cookies[0].isHTTPOnly());

    Outcome second;
    manager->GET(server.url("/whoami"), Value(), succeed(second), fail(second));
    ASSERT_TRUE(wait(second.done));
    // Only name and value travel back; attributes such as HttpOnly stay with the client.
    EXPECT_EQ(second.object["cookie"].string(), "vlt-session-id=s3cr3t");

    // A request that turns cookies off sends none.
    auto serializer = AFHTTPRequestSerializer::serializer();
    // The cookie is still in the shared store at this point, so the empty answer below shows that
    // it was held back and not that it was missing.
    serializer->setHTTPShouldHandleCookies(false);
    manager->setRequestSerializer(serializer);
    Outcome third;
    manager->GET(server.url("/whoami"), Value(), succeed(third), fail(third));
    ASSERT_TRUE(wait(third.done));
    EXPECT_EQ(third.object["cookie"].string(), "");
}

TEST_F(HTTPClientTest, FormEncodedParametersArriveDecodedIntactForEveryVerb) {
    // Each special character would do damage if sent raw: "&" and "=" would split the pair, "+"
    // would be decoded as a space, and the accented letter is more than one byte. The string
    // serves as a value and as a key, so both sides of the pair are covered.
    const std::string tricky = "a b&c=d+é";
    Value parameters = Value::dictionary({{"text", tricky}, {tricky, "key"}});
    using Call = AFHTTPSessionManager::DataTaskPtr (AFHTTPSessionManager::*)(
        const std::string&, const Value&, AFHTTPSessionManager::Success, AFHTTPSessionManager::Failure);
    // Pointers to members let one loop body drive all the verbs. `POST` also has an overload
    // taking a form block; the exact type of `Call` picks the plain one.
    const std::vector<std::pair<std::string, Call>> verbs = {{"GET", &AFHTTPSessionManager::GET},
                                                             {"POST", &AFHTTPSessionManager::POST},
                                                             {"PUT", &AFHTTPSessionManager::PUT},
                                                             {"PATCH", &AFHTTPSessionManager::PATCH},
                                                             {"DELETE", &AFHTTPSessionManager::DELETE}};
    for (const auto& [method, call] : verbs) {
        Outcome o;
        ((*manager).*call)(server.url("/echo"), parameters, succeed(o), fail(o));
        ASSERT_TRUE(wait(o.done)) << method;
        ASSERT_FALSE(o.error) << method << ": " << o.error->localizedDescription();
        EXPECT_EQ(o.object["method"].string(), method);
        EXPECT_EQ(o.object["params"]["text"].string(), tricky) << method;
        EXPECT_EQ(o.object["params"][tricky].string(), "key") << method;
    }
}

TEST_F(HTTPClientTest, JSONBodyArrivesAsJSON) {
    manager->setRequestSerializer(AFJSONRequestSerializer::serializer());
    Outcome o;
    Value parameters = Value::dictionary({{"account", "张三"}, {"deviceType", 2}});
    manager->POST(server.url("/echo"), parameters, succeed(o), fail(o));
    ASSERT_TRUE(wait(o.done));
    EXPECT_EQ(o.object["contentType"].string(), "application/json");
    // Both sides are compared as parsed values, so the order of keys and the spacing in the body
    // do not matter.
    EXPECT_EQ(Value::fromJSON(o.object["body"].string()).value_or(Value()), parameters);
}

TEST_F(HTTPClientTest, TaskSerializersServeOneTaskAndLeaveTheManagersAsTheyAre) {
    // Kept to be compared by pointer at the end: the manager has to hold the very same objects
    // after the task with its own serializers has run.
    const auto managerRequestSerializer = manager->requestSerializer();
    const auto managerResponseSerializer = manager->responseSerializer();
    AFHTTPSessionManager::TaskSerializers own{AFJSONRequestSerializer::serializer(),
                                              AFHTTPResponseSerializer::serializer()};
    Value parameters = Value::dictionary({{"n", 1}});
    Outcome withOwn, withManagers;
    // Both calls are started before either is waited for. If the first task's serializers found
    // their way into the manager, the second call would show it in its body and its parsed answer.
    manager->dataTaskWithHTTPMethod("POST", server.url("/echo"), parameters, own, nullptr, nullptr,
                                    succeed(withOwn), fail(withOwn));
    manager->POST(server.url("/echo"), parameters, succeed(withManagers), fail(withManagers));
    ASSERT_TRUE(wait(withOwn.done));
    ASSERT_TRUE(wait(withManagers.done));
    ASSERT_FALSE(withOwn.error) << withOwn.error->localizedDescription();
    ASSERT_FALSE(withManagers.error) << withManagers.error->localizedDescription();
    // The task's own: a JSON body, and the answer handed over as bytes by the raw response serializer.
    ASSERT_TRUE(withOwn.object.isData());
    const Bytes& bytes = withOwn.object.bytes();
    auto echoed = Value::fromJSON(std::string(bytes.begin(), bytes.end())).value_or(Value());
    EXPECT_EQ(echoed["contentType"].string(), "application/json");
    // The manager's: form-encoded, and parsed as JSON.
    EXPECT_EQ(withManagers.object["contentType"].string(), "application/x-www-form-urlencoded");
    EXPECT_EQ(manager->requestSerializer(), managerRequestSerializer);
    EXPECT_EQ(manager->responseSerializer(), managerResponseSerializer);

    // An image serializer of the task's own also sets the task's size limit by its kind.
    NSURLSessionConfiguration configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
    // The limit for the API kind is set too low for the envelope, so the same URL fails when
    // fetched as an API answer and passes when fetched as an image.
    configuration.setLimits(NSURLResponseKind::API, {16, 5});
    auto limited = std::make_shared<AFHTTPSessionManager>(std::string(), configuration);
    Outcome image, api;
    limited->dataTaskWithHTTPMethod("GET", server.url("/envelope"), Value(),
                                    {nullptr, AFHTTPResponseSerializer::serializer()}, nullptr, nullptr,
                                    succeed(api), fail(api));
    auto imageSerializer = AFImageResponseSerializer::serializer();
    // Without a list of accepted types the JSON envelope is not refused for its content type,
    // which leaves the size limit to decide.
    imageSerializer->setAcceptableContentTypes(std::nullopt);
    limited->dataTaskWithHTTPMethod("GET", server.url("/envelope"), Value(), {nullptr, imageSerializer},
                                    nullptr, nullptr, succeed(image), fail(image));
    ASSERT_TRUE(wait(api.done));
    ASSERT_TRUE(wait(image.done));
    ASSERT_TRUE(api.error);
    EXPECT_EQ(api.error->code, NSURLErrorDataLengthExceedsMaximum);
    EXPECT_FALSE(image.error);
}

TEST_F(HTTPClientTest, AnswerRefusedAtItsResponseEndsCancelledWithoutItsData) {
    // Small answers are whole before the delegate hears of them; refused, they must still not succeed.
    int dataCalls = 0;
    manager->setDataTaskDidReceiveResponseBlock([](NSURLSession&, const auto&, const NSHTTPURLResponse&) {
        return NSURLSessionResponseDisposition::Cancel;
    });
    manager->setDataTaskDidReceiveDataBlock([&](NSURLSession&, const auto&, const Bytes&) { ++dataCalls; });
    // One small answer and one of 200000 bytes: the first can be complete by the time the response
    // is announced, the second is still arriving. Both have to end as cancelled.
    for (const std::string path : {"/envelope", "/file"}) {
        Outcome o;
        manager->GET(server.url(path), Value(), succeed(o), fail(o));
        ASSERT_TRUE(wait(o.done)) << path;
        ASSERT_TRUE(o.error) << path;
        EXPECT_EQ(o.error->code, NSURLErrorCancelled) << path;
    }
    EXPECT_EQ(dataCalls, 0);
}

TEST_F(HTTPClientTest, MultipartBodyWithFileAndFieldsIsParsedByTheServer) {
    TemporaryFolder folder;
    std::string photo = folder.path + "/photo.jpg";
    // The content has bytes that are not valid text and a line starting with two dashes, which a
    // careless split of the body would take for a boundary. The stream is a temporary, so the file
    // is written out and closed when this statement ends, before the upload reads it.
    std::ofstream(photo, std::ios::binary)
        << std::string("\xff\xd8\xff\xe0 jpeg bytes\r\n--not a boundary", 32);
    std::string missing = folder.path + "/missing.png";
    Outcome o;
    bool missingRefused = false;
    manager->POST(
        server.url("/echo"), Value::dictionary({{"kind", "avatar"}}),
        [&](AFMultipartFormData& form) {
            // A failing ASSERT leaves only this block, not the test, which then goes on with the
            // form as it stands.
            ASSERT_TRUE(form.appendPartWithFileURL("file://" + photo, "file"));
            NSError error;
            // The missing file has to be refused with a reason. The form stays usable afterwards:
            // the parts appended next arrive, and the server sees none named "gone".
            missingRefused = !form.appendPartWithFileURL(missing, "gone", &error) &&
                             !error.localizedFailureReason().empty();
            form.appendPartWithFileData(Bytes{1, 2, 3}, "blob", "b.bin", "application/octet-stream");
            form.appendPartWithFormData(std::string("值"), "field");
        },
        nullptr, succeed(o), fail(o));
    ASSERT_TRUE(wait(o.done));
    ASSERT_FALSE(o.error) << o.error->localizedDescription();
    EXPECT_TRUE(missingRefused);
    const Value& files = o.object["files"];
    // Neither a file name nor a type was passed for this part: "photo.jpg" comes from the URL's
    // last component and "image/jpeg" goes with its extension.
    EXPECT_EQ(files["file"]["filename"].string(), "photo.jpg");
    EXPECT_EQ(files["file"]["type"].string(), "image/jpeg");
    // Contents are compared as hex so that bytes which are not text survive the trip through the
    // JSON echo.
    EXPECT_EQ(files["file"]["hex"].string(), hex(readFile(photo)));
    EXPECT_EQ(files["blob"]["filename"].string(), "b.bin");
    EXPECT_EQ(files["blob"]["hex"].string(), "010203");
    EXPECT_EQ(files["field"]["hex"].string(), hex("值"));
    EXPECT_EQ(files["kind"]["hex"].string(), hex("avatar"));
    EXPECT_FALSE(files.contains("gone"));
}

TEST_F(HTTPClientTest, DownloadCutAtHalfResumesFromResumeDataWithTheSameBytes) {
    TemporaryFolder folder;
    std::string destination = folder.path + "/file.bin";
    auto toDestination = [&](const std::string&, const NSHTTPURLResponse&) { return destination; };

    bool done = false;
    std::optional<NSError> failure;
    auto first =
        manager->downloadTaskWithRequest(NSURLRequest(server.url("/file?cut=1")), nullptr, toDestination,
                                         [&](const NSHTTPURLResponse&, const std::string&, const NSError* e) {
                                             done = true;
                                             if (e) failure = *e;
                                         });
    first->resume();
    ASSERT_TRUE(wait(done));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, NSURLErrorNetworkConnectionLost);
    // A broken download hands over what is needed to continue it inside its error, under this key.
    const Value* resumeData = failure->userInfo.find(NSURLSessionDownloadTaskResumeData);
    ASSERT_TRUE(resumeData && resumeData->isData());
    // A partial file must not show up at the destination; it is put there once the download is
    // complete.
    EXPECT_FALSE(std::filesystem::exists(destination));

    // The flag is used for both downloads, so it has to be reset or the second wait would return
    // at once.
    done = false;
    std::string filePath;
    std::optional<NSError> secondError;
    auto second = manager->downloadTaskWithResumeData(
        resumeData->bytes(), nullptr, toDestination,
        [&](const NSHTTPURLResponse&, const std::string& path, const NSError* e) {
            done = true;
            filePath = path;
            if (e) secondError = *e;
        });
    second->resume();
    ASSERT_TRUE(wait(done));
    ASSERT_FALSE(secondError) << secondError->localizedDescription();
    // The range starts at the count of bytes already held: the first connection was cut at 100000
    // of 200000, and byte positions count from 0, so the next one wanted is number 100000.
    EXPECT_EQ(second->currentRequest().valueForHTTPHeaderField("Range"), "bytes=100000-");
    // The entity tag from the first answer makes the range conditional. If the file had changed
    // meanwhile, the server would send it whole instead of a remainder that does not fit the first
    // half.
    EXPECT_EQ(second->currentRequest().valueForHTTPHeaderField("If-Range"), "\"v1\"");
    EXPECT_EQ(second->response()->statusCode(), 206);
    EXPECT_EQ(filePath, destination);
    // Comparing the whole file shows that the halves join without a gap or an overlap. EXPECT_TRUE
    // keeps a mismatch from printing 200000 bytes.
    EXPECT_TRUE(readFile(destination) == FixtureServer::fileBody());
}

TEST_F(HTTPClientTest, CancelledDownloadProducesResumeDataThatFinishesIt) {
    TemporaryFolder folder;
    std::string destination = folder.path + "/file.bin";
    Bytes resumeData;
    bool produced = false, cancelledReported = false;
    // Declared ahead of its assignment because the progress block below refers to the task it
    // belongs to.
    std::shared_ptr<NSURLSessionDownloadTask> task;
    task = manager->downloadTaskWithRequest(
        NSURLRequest(server.url("/file?stall=1")),
        [&](const NSProgress& progress) {
            // Progress may be reported more than once past the mark. The first cancel moves the
            // task out of Running, so the state check keeps a second one from being made.
            if (progress.completedUnitCount >= 100000 && task->state() == NSURLSessionTaskState::Running)
                task->cancelByProducingResumeData([&](const Bytes& data) {
                    resumeData = data;
                    produced = true;
                });
        },
        nullptr,
        [&](const NSHTTPURLResponse&, const std::string&, const NSError* e) {
            cancelledReported = e && e->code == NSURLErrorCancelled;
        });
    task->resume();
    ASSERT_TRUE(wait(produced));
    // The resume data and the cancelled completion come through two separate blocks. Each is
    // waited for, so the test does not rely on which comes first.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return cancelledReported; }, 5));
    EXPECT_EQ(task->state(), NSURLSessionTaskState::Completed);
    ASSERT_FALSE(resumeData.empty());

    bool done = false;
    bool ok = false;
    // No pointer to this task is kept here, so it has to stay alive without the test's help until
    // its completion block has run.
    manager
        ->downloadTaskWithResumeData(
            resumeData, nullptr, [&](const std::string&, const NSHTTPURLResponse&) { return destination; },
            [&](const NSHTTPURLResponse&, const std::string&, const NSError* e) {
                done = true;
                ok = e == nullptr;
            })
        ->resume();
    ASSERT_TRUE(wait(done));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(readFile(destination) == FixtureServer::fileBody());
}

// A session of its own: its header fields and its own cookie store, which holds one cookie for the server.
std::shared_ptr<AFHTTPSessionManager> managerWithSessionFields(const FixtureServer& server) {
    // An ephemeral configuration has a cookie store apart from the shared one, so the cookie set
    // below goes with this session's calls and leaves the other tests' store alone.
    auto configuration = NSURLSessionConfiguration::ephemeralSessionConfiguration();
    configuration.setHTTPAdditionalHeaders(
        {{"X-Client", "quillon"}, {"X-Region", "north"}, {"X-Mark", "from the session"}});
    // The origin URL supplies the host the cookie belongs to. Properties that do not make a valid
    // cookie give none, hence the check before storing it; the callers' checks of the Cookie field
    // would then fail.
    auto cookie = NSHTTPCookie::cookieWithProperties(Value::dictionary(
        {{NSHTTPCookieName, "term"}, {NSHTTPCookieValue, "2026"}, {NSHTTPCookieOriginURL, server.url("/")}}));
    if (cookie) configuration.HTTPCookieStorage()->setCookie(*cookie);
    return std::make_shared<AFHTTPSessionManager>(std::string(), configuration);
}

// Sends `request` through `manager` to the fixture's echo route and answers what the server saw, or
// nothing when no answer came in time (an error answers an empty Value).
std::optional<Value> echoOf(AFHTTPSessionManager& manager, const NSURLRequest& request) {
    bool done = false;
    Value echoed;
    manager
        .dataTaskWithRequest(request,
                             [&](const NSHTTPURLResponse&, const Value& v, const NSError* error) {
                                 done = true;
                                 if (!error) echoed = v;
                             })
        ->resume();
    if (!wait(done)) return std::nullopt;
    return echoed;
}

TEST_F(HTTPClientTest, EveryFieldTheSessionAddsArrivesBesideTheRequestsOwn) {
    auto session = managerWithSessionFields(server);
    NSURLRequest request(server.url("/echo"));
    request.setValue("from the request", "X-Mark");  // the request's own field stays as it is
    const auto answer = echoOf(*session, request);
    ASSERT_TRUE(answer);
    const Value& echoed = *answer;
    EXPECT_EQ(echoed["fields"]["X-Client"].stringValue(), "quillon");
    EXPECT_EQ(echoed["fields"]["X-Region"].stringValue(), "north");
    // Both the session and the request set X-Mark, and the request's value has to win. The two
    // fields named by the session alone are added beside it.
    EXPECT_EQ(echoed["fields"]["X-Mark"].stringValue(), "from the request");
    EXPECT_EQ(echoed["fields"]["Cookie"].stringValue(), "term=2026");
}

TEST_F(HTTPClientTest, AResumedDownloadSendsItsRangeWithTheSessionsFieldsAndCookies) {
    auto session = managerWithSessionFields(server);
    TemporaryFolder folder;
    const std::string destination = folder.path + "/file.bin";
    auto toDestination = [&](const std::string&, const NSHTTPURLResponse&) { return destination; };
    bool done = false;
    std::optional<NSError> failure;
    session
        ->downloadTaskWithRequest(NSURLRequest(server.url("/file?cut=1")), nullptr, toDestination,
                                  [&](const NSHTTPURLResponse&, const std::string&, const NSError* e) {
                                      done = true;
                                      if (e) failure = *e;
                                  })
        ->resume();
    ASSERT_TRUE(wait(done));
    ASSERT_TRUE(failure);
    const Value* resumeData = failure->userInfo.find(NSURLSessionDownloadTaskResumeData);
    ASSERT_TRUE(resumeData && resumeData->isData());

    done = false;
    std::optional<NSError> secondError;
    // The test does not build this request; it is made from the resume data. The session's fields
    // and cookies therefore have to be added to it again, beside the Range it needs.
    auto second = session->downloadTaskWithResumeData(
        resumeData->bytes(), nullptr, toDestination,
        [&](const NSHTTPURLResponse&, const std::string&, const NSError* e) {
            done = true;
            if (e) secondError = *e;
        });
    second->resume();
    ASSERT_TRUE(wait(done));
    ASSERT_FALSE(secondError) << secondError->localizedDescription();
    // The request is inspected on the client side, since the file route returns file bytes and not
    // an echo of the fields.
    const NSURLRequest& sent = second->currentRequest();
    EXPECT_EQ(sent.valueForHTTPHeaderField("Range"), "bytes=100000-");
    EXPECT_EQ(sent.valueForHTTPHeaderField("Cookie"), "term=2026");
    EXPECT_EQ(sent.valueForHTTPHeaderField("X-Client"), "quillon");
    EXPECT_EQ(sent.valueForHTTPHeaderField("X-Region"), "north");
    EXPECT_EQ(second->response()->statusCode(), 206);
    EXPECT_TRUE(readFile(destination) == FixtureServer::fileBody());
}

TEST_F(HTTPClientTest, RangeRequestGetsThePartialContent) {
    // The answer is a piece of a binary file, so the raw serializer is needed to get bytes;
    // parsing it as JSON would fail.
    manager->setResponseSerializer(AFHTTPResponseSerializer::serializer());
    NSURLRequest request(server.url("/file"));
    // An open range runs to the end of the file: from 199000 in a file of 200000 bytes it leaves
    // the last 1000, numbered 199000 to 199999.
    request.setValue("bytes=199000-", "Range");
    bool done = false;
    Value object;
    std::optional<NSHTTPURLResponse> response;
    manager
        ->dataTaskWithRequest(request,
                              [&](const NSHTTPURLResponse& r, const Value& v, const NSError*) {
                                  done = true;
                                  object = v;
                                  response = r;
                              })
        ->resume();
    ASSERT_TRUE(wait(done));
    EXPECT_EQ(response->statusCode(), 206);
    EXPECT_EQ(response->valueForHTTPHeaderField("Content-Range"), "bytes 199000-199999/200000");
    const Bytes& bytes = object.bytes();
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == FixtureServer::fileBody().substr(199000));
}

TEST_F(HTTPClientTest, EachCallOnAKeptAliveConnectionSendsItsOwnHeaderFields) {
    // One call after another, each on the handle the one before left with its header list: a field kept,
    // changed, dropped or added, and the empty POST's removal of curl's own Content-Type, reach the
    // server as each request asks.
    struct Case {
        const char* method;
        const char* mark;  // the X-Mark field, or none
        const char* type;  // the Content-Type field, or none
        const char* typeSeen;
    };
    // The order of the rows is the test, as each one is a step from the row before. X-Mark is
    // sent, repeated, changed to "two", then dropped. The POST rows go from no type to
    // "text/plain" and back to none, the last of them adding a mark again, and the final GET keeps
    // that mark under another method.
    const Case cases[] = {
        {"GET", "one", nullptr, ""},    {"GET", "one", nullptr, ""},
        {"GET", "two", nullptr, ""},    {"GET", nullptr, nullptr, ""},
        {"POST", nullptr, nullptr, ""}, {"POST", nullptr, "text/plain", "text/plain"},
        {"POST", "three", nullptr, ""}, {"GET", "three", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + (c.mark ? c.mark : "-") + " " + (c.type ? c.type : "-"));
        NSURLRequest request(server.url("/echo"));
        request.setHTTPMethod(c.method);
        if (c.mark) request.setValue(c.mark, "X-Mark");
        if (c.type) request.setValue(c.type, "Content-Type");
        // Waiting for each answer before the next call is what lets the next call take over the
        // connection just used; overlapping calls would need several.
        const auto answer = echoOf(*manager, request);
        ASSERT_TRUE(answer);
        const Value& echoed = *answer;
        EXPECT_EQ(echoed["method"].stringValue(), c.method);
        // A field the server did not get reads as an empty string, so a mark left over from the
        // row before would be caught here.
        EXPECT_EQ(echoed["fields"]["X-Mark"].stringValue(), c.mark ? c.mark : "");
        EXPECT_EQ(echoed["contentType"].stringValue(), c.typeSeen);
    }
}

TEST_F(HTTPClientTest, EachCallOnAKeptHandleGoesToItsOwnURLWithItsOwnMethodAndBody) {
    // The handle a call leaves keeps the URL, method, body and timeout it was given, and the next call
    // sets only what differs: a redirected call and the same URL again, a GET after calls with other
    // methods or a body, and a GET like the one before must each reach the server as asked.
    struct Case {
        const char* method;
        const char* path;
        const char* body;  // none: no body
        double timeout;
        int movedHits;  // calls to /moved the server has seen after this one
    };
    // The last column is a running total: 1 and 2 after the first two rows, unchanged while /echo
    // is called, and 3 after the final row. Had the second row gone straight to the address the
    // redirect led to, its count would have stayed at 1. The rows with a timeout of 5 cover a
    // change of the timeout alone, then no change.
    const Case cases[] = {
        {"GET", "/moved", nullptr, 60, 1}, {"GET", "/moved", nullptr, 60, 2},
        {"GET", "/echo", nullptr, 60, 2},  {"PUT", "/echo", "a", 60, 2},
        {"GET", "/echo", nullptr, 60, 2},  {"DELETE", "/echo", nullptr, 60, 2},
        {"GET", "/echo", nullptr, 60, 2},  {"POST", "/echo", "b", 60, 2},
        {"GET", "/echo", nullptr, 5, 2},   {"GET", "/echo", nullptr, 5, 2},
        {"GET", "/moved", nullptr, 5, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + (c.body ? c.body : "-"));
        NSURLRequest request(server.url(c.path));
        request.setHTTPMethod(c.method);
        request.setTimeoutInterval(c.timeout);
        if (c.body) {
            request.setValue("text/plain", "Content-Type");
            request.setHTTPBody(std::string(c.body));
        }
        bool done = false;
        Value echoed;
        std::string answeredURL;
        manager
            ->dataTaskWithRequest(
                request,
                [&](const NSHTTPURLResponse& response, const Value& v, const NSError* error) {
                    done = true;
                    answeredURL = response.URL();
                    if (!error) echoed = v;
                })
            ->resume();
        ASSERT_TRUE(wait(done));
        EXPECT_EQ(echoed["method"].stringValue(), c.method);
        EXPECT_EQ(echoed["body"].stringValue(), c.body ? c.body : "");
        // /moved redirects to /echo, so every row ends at the same final URL. The hit count below
        // is what tells a redirected call from a direct one.
        EXPECT_EQ(answeredURL, server.url("/echo"));
        EXPECT_EQ(server.hits("/moved"), c.movedHits);
    }
}

TEST_F(HTTPClientTest, TransfersStartingAndEndingInWavesEachEndOnceWithTheirOwnAnswer) {
    // Each answer starts the next call while others run: connections open, some close after their
    // answer (their sockets leave the loop's watch while others join it), and one slow call is
    // cancelled half-way.
    const int total = 16, atOnce = 4;
    // Counts the ends of each call rather than noting that it ended, so a completion block run
    // twice would be seen. A call that did not end reads as 0, because a missing map entry is
    // created with that value.
    std::map<int, int> ends;
    std::map<int, std::string> echoed;
    int started = 0;
    // A std::function and not a plain lambda, because the completion block inside has to call it
    // again to start the next transfer.
    std::function<void()> startNext = [&] {
        // The number is copied into the block below; `started` itself has moved on by the time the
        // answer comes.
        const int n = started++;
        NSURLRequest request(server.url("/echo?n=" + std::to_string(n)));
        // Calls 0, 3, 6, 9, 12 and 15 ask for their connection to be closed, so closing and reused
        // connections are mixed among the sixteen.
        if (n % 3 == 0) request.setValue("close", "Connection");
        manager
            ->dataTaskWithRequest(request,
                                  [&, n](const NSHTTPURLResponse&, const Value& v, const NSError* error) {
                                      ++ends[n];
                                      echoed[n] = error ? "error" : v["params"]["n"].stringValue();
                                      // One call is started for each that ends, which keeps about
                                      // four running until all sixteen have been started.
                                      if (started < total) startNext();
                                  })
            ->resume();
    };
    for (int i = 0; i < atOnce; ++i) startNext();
    std::optional<NSError> slowError;
    bool slowEnded = false;
    auto slow = manager->dataTaskWithRequest(
        NSURLRequest(server.url("/slow")), [&](const NSHTTPURLResponse&, const Value&, const NSError* error) {
            slowEnded = true;
            if (error) slowError = *error;
        });
    slow->resume();
    // Waits for 8 of the 16 to end, so that the cancel below falls among running transfers and not
    // before or after them.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return ends.size() >= total / 2; }, 10));
    slow->cancel();
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return static_cast<int>(ends.size()) == total && slowEnded; }, 10));
    // The engine may still count a transfer for a moment after its block has run, so it gets time
    // to reach zero before the count is checked.
    RunLoop::main().runUntil([] { return NetEngine::shared().transfersInFlight() == 0; }, 5);
    for (int n = 0; n < total; ++n) {
        EXPECT_EQ(ends[n], 1) << n;
        EXPECT_EQ(echoed[n], std::to_string(n));
    }
    ASSERT_TRUE(slowError);
    EXPECT_EQ(slowError->code, NSURLErrorCancelled);
    EXPECT_EQ(NetEngine::shared().transfersInFlight(), 0u);
    // Hits are counted by path without the query, so the calls with different values of n add up
    // under one entry. Sixteen means that none was sent twice.
    EXPECT_EQ(server.hits("/echo"), total);
}

// A keep-alive server on a raw socket that takes its connections one at a time and answers every
// request on them; told to, it closes the connection it holds while that is idle.
class KeepAlivePeer {
public:
    // The thread is started in the body and not in the initialiser list: `thread_` is declared
    // before the mutex, the current socket and the counters, and `serve` uses all of those.
    KeepAlivePeer() {
        thread_ = std::thread([this] { serve(); });
    }
    ~KeepAlivePeer() {
        // A shut-down socket wakes the thread blocked on it (closing it would not).
        ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
        // Comes after the acceptor's shutdown on purpose. When `serve` is thrown out of the
        // connection it holds, its next `accept` fails and the thread returns; the other way round
        // it could start waiting for a new client and the join would hang.
        closeCurrent();
        thread_.join();
    }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + "/ping";
    }
    // Ends the connection held now (the client sees it closed); the next one is then accepted.
    void closeCurrent() {
        std::lock_guard lock(mutex_);
        // A shutdown makes the blocked read in `serve` return while the descriptor stays open, so
        // the two threads do not race over a closed one. The shared pointer keeps the socket alive
        // even if `serve` has let go of its own copy.
        if (current_) ::shutdown(current_->native_handle(), SHUT_RDWR);
    }
    int connections() {
        std::lock_guard lock(mutex_);
        return connections_;
    }
    int requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void serve() {
        for (;;) {
            auto socket = std::make_shared<asio::ip::tcp::socket>(io_);
            asio::error_code ec;
            acceptor_.accept(*socket, ec);
            if (ec) return;
            {
                std::lock_guard lock(mutex_);
                // Published under the lock because `closeCurrent` reads it from the test's thread.
                // It keeps pointing to the last connection until another one is accepted.
                current_ = socket;
                ++connections_;
            }
            std::string pending;
            char chunk[1024];
            // An end of stream or an error leaves this loop and goes back to `accept`, so a second
            // client waits until the first connection is over.
            for (std::size_t n; (n = socket->read_some(asio::buffer(chunk), ec)) > 0 && !ec;) {
                pending.append(chunk, n);
                // A read may bring part of a request or more than one, so the bytes are gathered
                // and cut at each blank line, which takes four characters. This is enough for the
                // GET requests sent here, which have no body.
                for (std::size_t end; (end = pending.find("\r\n\r\n")) != std::string::npos;) {
                    pending.erase(0, end + 4);
                    {
                        std::lock_guard lock(mutex_);
                        ++requests_;
                    }
                    const std::string body = "{\"code\":0}";
                    // The connection stays open after the answer, so the length is what tells the
                    // client where it ends: 10 for the body above.
                    const std::string answer =
                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body;
                    asio::write(*socket, asio::buffer(answer), ec);
                }
            }
        }
    }

    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_{io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::thread thread_;
    std::mutex mutex_;
    std::shared_ptr<asio::ip::tcp::socket> current_;
    int connections_ = 0, requests_ = 0;
};

TEST_F(HTTPClientTest, AKeptAliveConnectionClosedByTheServerBetweenCallsIsReplacedOnTheNextCall) {
    // Between calls the connection's socket stays in the run loop's watch. Its close by the server, seen
    // there or only by the next call, must not keep the loop busy or leave that call unwatched: the new
    // connection's socket usually gets the closed one's descriptor number.
    KeepAlivePeer peer;
    // One call with its own checks. It waits up to 15 seconds against a request timeout of 10, so
    // a connection that is not watched would show up as the request's timeout error and not as a
    // hanging test.
    auto get = [&] {
        Outcome o;
        NSURLRequest request(peer.url());
        request.setTimeoutInterval(10);
        manager
            ->dataTaskWithRequest(request,
                                  [&](const NSHTTPURLResponse&, const Value& v, const NSError* error) {
                                      o.done = true;
                                      o.object = v;
                                      if (error) o.error = *error;
                                  })
            ->resume();
        EXPECT_TRUE(wait(o.done, 15));
        EXPECT_FALSE(o.error) << (o.error ? o.error->localizedDescription() : "");
        EXPECT_EQ(o.object["code"].intValue(), 0);
    };
    // Three calls over one connection show that it is kept alive, without which the closes below
    // would test nothing.
    for (int i = 0; i < 3; ++i) get();
    EXPECT_EQ(peer.connections(), 1);
    // With the loop run in between, the close can be noticed while no call is active; without it,
    // the next call is the first to meet the dead connection.
    for (bool loopRunsInBetween : {true, false}) {
        SCOPED_TRACE(loopRunsInBetween);
        const int before = peer.connections();
        peer.closeCurrent();
        if (loopRunsInBetween) RunLoop::main().runUntil([] { return false; }, 0.05);
        get();
        get();
        // The first of the two calls opens a replacement and the second uses it again, so each
        // round adds exactly one connection.
        EXPECT_EQ(peer.connections(), before + 1);
    }
    // 3 calls at the start and 2 in each of the 2 rounds make 7. A request repeated after the
    // close would raise the count.
    EXPECT_EQ(peer.requests(), 7);
    // With every call answered, a connection still being watched must not count as work for the
    // loop.
    EXPECT_FALSE(RunLoop::main().runUntilIdle());
}

TEST_F(HTTPClientTest, AnswerSlowerThanTheTimeoutFailsWithATimeout) {
    auto serializer = AFHTTPRequestSerializer::serializer();
    // The serializer passes its timeout on to the requests the manager builds with it. The slow
    // route answers later than 0.2 seconds, so the timeout is what ends the call.
    serializer->setTimeoutInterval(0.2);
    manager->setRequestSerializer(serializer);
    Outcome o;
    manager->GET(server.url("/slow"), Value(), succeed(o), fail(o));
    ASSERT_TRUE(wait(o.done));
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->domain, NSURLErrorDomain);
    EXPECT_EQ(o.error->code, NSURLErrorTimedOut);
}

TEST_F(HTTPClientTest, ServerErrorsAndMalformedJSONFailAndAreNeverCached) {
    struct Case {
        std::string path;
        std::string domain;
        long code;
    };
    // Three different failures: an error status, a body that does not parse, and a content type
    // that is not accepted. The first and the last are refused by the response check and carry its
    // domain; the broken JSON fails later, in the parser, with the Cocoa domain.
    for (const Case& c :
         {Case{"/fail500", NSURLResponseSerializationErrorDomain, NSURLErrorBadServerResponse},
          Case{"/malformed", NSCocoaErrorDomain, NSPropertyListReadCorruptError},
          Case{"/text", NSURLResponseSerializationErrorDomain, NSURLErrorCannotDecodeContentData}}) {
        Outcome o;
        manager->GET(server.url(c.path), Value(), succeed(o), fail(o));
        ASSERT_TRUE(wait(o.done)) << c.path;
        ASSERT_TRUE(o.error) << c.path;
        EXPECT_EQ(o.error->domain, c.domain) << c.path;
        EXPECT_EQ(o.error->code, c.code) << c.path;
        EXPECT_FALSE(NSURLCache::sharedURLCache()->cachedResponseForRequest(NSURLRequest(server.url(c.path))))
            << c.path;
    }
    // Checked for the cache as a whole as well, in case an answer was stored under another request
    // than the one looked up.
    EXPECT_EQ(NSURLCache::sharedURLCache()->count(), 0u);
}

TEST_F(HTTPClientTest, FreshCachedAnswerIsServedWithoutTheNetworkAndTheHookDecidesWhatIsStored) {
    Outcome first, second;
    manager->GET(server.url("/cacheable"), Value(), succeed(first), fail(first));
    ASSERT_TRUE(wait(first.done));
    manager->GET(server.url("/cacheable"), Value(), succeed(second), fail(second));
    ASSERT_TRUE(wait(second.done));
    EXPECT_EQ(second.object["data"].string(), "cached");
    // Two calls and one hit: the second answer came from the cache.
    EXPECT_EQ(server.hits("/cacheable"), 1);
    EXPECT_GT(NSURLCache::sharedURLCache()->currentMemoryUsage(), 0u);

    // A hook that refuses keeps the cache empty.
    NSURLCache::sharedURLCache()->removeAllCachedResponses();
    // Counting the hook's calls tells a hook that refused from one that was not asked, since the
    // cache stays empty either way. It was emptied just before, so this call has to go to the
    // network.
    int asked = 0;
    manager->setDataTaskWillCacheResponseBlock(
        [&](NSURLSession&, const auto&, const NSCachedURLResponse& proposed) {
            ++asked;
            EXPECT_EQ(proposed.response().statusCode(), 200);
            return std::optional<NSCachedURLResponse>();
        });
    Outcome third;
    manager->GET(server.url("/cacheable"), Value(), succeed(third), fail(third));
    ASSERT_TRUE(wait(third.done));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(NSURLCache::sharedURLCache()->count(), 0u);
}

TEST_F(HTTPClientTest, SelfSignedServerIsTrustedOnlyWhereTheConfigurationNamesItsAuthority) {
    TemporaryFolder folder;
    SelfSignedCertificate certificate(folder.path);
    if (certificate.certFile.empty()) GTEST_SKIP() << "openssl could not make a certificate";
    FixtureServer secure(certificate.certFile, certificate.keyFile);

    // The callers' allow-invalid flag does not open the door.
    AFSecurityPolicy policy;
    policy.setAllowInvalidCertificates(true);
    policy.setValidatesDomainName(false);
    manager->setSecurityPolicy(policy);
    Outcome refused;
    manager->GET(secure.url("/envelope"), Value(), succeed(refused), fail(refused));
    ASSERT_TRUE(wait(refused.done));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, NSURLErrorServerCertificateUntrusted)
        << refused.error->localizedDescription();
    // No request was counted, because the handshake fails before one is sent.
    EXPECT_EQ(secure.hits("/envelope"), 0);

    // Trusted by one session's configuration only: another session in the same process still refuses.
    NSURLSessionConfiguration configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
    configuration.setCertificateAuthorityFile(certificate.certFile);
    auto trusting = std::make_shared<AFHTTPSessionManager>("", configuration);
    Outcome trusted;
    trusting->GET(secure.url("/envelope"), Value(), succeed(trusted), fail(trusted));
    ASSERT_TRUE(wait(trusted.done));
    ASSERT_FALSE(trusted.error) << trusted.error->localizedDescription();
    EXPECT_EQ(trusted.object["data"]["n"], Value(7));

    Outcome stillRefused;
    manager->GET(secure.url("/envelope"), Value(), succeed(stillRefused), fail(stillRefused));
    ASSERT_TRUE(wait(stillRefused.done));
    ASSERT_TRUE(stillRefused.error);
    EXPECT_EQ(stillRefused.error->code, NSURLErrorServerCertificateUntrusted);
    // This single hit belongs to the session whose configuration names the authority; the two
    // refused calls did not reach a route.
    EXPECT_EQ(secure.hits("/envelope"), 1);

    // The blocking send trusts what the configuration it is given names, and only that.
    std::optional<Bytes> blockingTrusted, blockingRefused;
    NSError blockingError;
    // The blocking send has to run away from the main thread. The join comes before the results
    // are read, so the plain variables need no lock.
    std::thread([&] {
        blockingTrusted = NSURLConnection::sendSynchronousRequest(NSURLRequest(secure.url("/envelope")),
                                                                  nullptr, nullptr, configuration);
        // The same request without a configuration, sent right after one that succeeded, shows
        // that the authority does not carry over from one send to the next.
        blockingRefused = NSURLConnection::sendSynchronousRequest(NSURLRequest(secure.url("/envelope")),
                                                                  nullptr, &blockingError);
    }).join();
    EXPECT_TRUE(blockingTrusted);
    EXPECT_FALSE(blockingRefused);
    EXPECT_EQ(blockingError.code, NSURLErrorServerCertificateUntrusted);
    EXPECT_EQ(secure.hits("/envelope"), 2);
}

TEST_F(HTTPClientTest, TaskStatesSuspendResumeAndCancel) {
    bool done = false;
    std::optional<NSError> error;
    auto task = manager->dataTaskWithRequest(NSURLRequest(server.url("/slow")),
                                             [&](const NSHTTPURLResponse&, const Value&, const NSError* e) {
                                                 done = true;
                                                 if (e) error = *e;
                                             });
    auto other = manager->dataTaskWithRequest(NSURLRequest(server.url("/slow")), nullptr);
    EXPECT_NE(task->taskIdentifier(), other->taskIdentifier());
    // A new task does nothing until it is resumed.
    EXPECT_EQ(task->state(), NSURLSessionTaskState::Suspended);
    task->resume();
    EXPECT_EQ(task->state(), NSURLSessionTaskState::Running);
    task->suspend();
    EXPECT_EQ(task->state(), NSURLSessionTaskState::Suspended);
    task->resume();
    task->cancel();
    // A cancel is not finished at once: the task stays in Canceling until the loop has delivered
    // its completion, and is then Completed with the cancelled error.
    EXPECT_EQ(task->state(), NSURLSessionTaskState::Canceling);
    ASSERT_TRUE(wait(done));
    EXPECT_EQ(task->state(), NSURLSessionTaskState::Completed);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, NSURLErrorCancelled);
    other->cancel();  // never resumed: reported cancelled too
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return other->state() == NSURLSessionTaskState::Completed; }, 5));
    // Ended tasks have to leave the manager's list, including the one that was cancelled without
    // having been started.
    EXPECT_TRUE(manager->tasks().empty());
}

// Transfers started from other threads and cancelled right after: each cancel reaches its transfer (it
// is begun before the cancel runs), so every task ends cancelled and none is left in flight.
TEST_F(HTTPClientTest, TasksStartedAndCancelledFromOtherThreadsAllEndCancelled) {
    constexpr int threads = 4, perThread = 5;
    // Guards the list and the counter, which the completion blocks fill and the waiting condition
    // below reads.
    std::mutex mutex;
    std::vector<std::optional<NSError>> errors;
    int ended = 0;
    std::vector<std::thread> starters;
    for (int i = 0; i < threads; ++i) {
        starters.emplace_back([&] {
            for (int j = 0; j < perThread; ++j) {
                auto task = manager->dataTaskWithRequest(
                    NSURLRequest(server.url("/slow")),
                    [&](const NSHTTPURLResponse&, const Value&, const NSError* e) {
                        std::lock_guard lock(mutex);
                        errors.push_back(e ? std::optional<NSError>(*e) : std::nullopt);
                        ++ended;
                    });
                task->resume();
                task->cancel();
            }
        });
    }
    // The starters are joined before the main loop is pumped, so starting and cancelling must not
    // depend on that loop running.
    for (auto& starter : starters) starter.join();
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            std::lock_guard lock(mutex);
            // 4 threads with 5 tasks each make 20 ends. A cancel that got lost would show as an
            // entry without an error, because the slow answer would arrive after all.
            return ended == threads * perThread;
        },
        10));
    for (const auto& error : errors) {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, NSURLErrorCancelled);
    }
    EXPECT_TRUE(RunLoop::main().runUntil([] { return NetEngine::shared().transfersInFlight() == 0; }, 5));
}

// A cancel from another thread that lands while the resume on this one is still starting the task (its
// transfer not yet handed to the engine, or handed but not yet begun there) reaches the transfer all the
// same. Both come before the loop runs again, so a cancel that got through always ends the task before the
// slow answer; one that was lost leaves it running to that answer. Many rounds, as the two threads meet
// at a different point of the start each time.
TEST_F(HTTPClientTest, ACancelFromAnotherThreadDuringTheStartEndsTheTaskCancelled) {
    constexpr int rounds = 60;
    // The session has no delegate and the tasks no completion block, so the outcome is read from
    // the task itself once its state is Completed.
    auto session = NSURLSession::sessionWithConfiguration(
        NSURLSessionConfiguration::ephemeralSessionConfiguration(), nullptr, nullptr);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto task = session->dataTaskWithRequest(NSURLRequest(server.url("/slow")));
        // Both threads spin on this flag instead of sleeping, since the time a sleeping thread
        // needs to wake could be longer than the start they are meant to meet in.
        std::atomic<bool> go{false};
        std::thread resumer([&] {
            while (!go.load()) {
            }
            task->resume();
        });
        std::thread canceller([&] {
            while (!go.load()) {
            }
            // Right after the resume has marked the task running, while it goes on starting it.
            while (task->state() == NSURLSessionTaskState::Suspended) {
            }
            task->cancel();
        });
        go = true;
        resumer.join();
        canceller.join();
        // The loop runs only now that both threads have ended, so the cancel was made before
        // anything the loop does for this task.
        ASSERT_TRUE(
            RunLoop::main().runUntil([&] { return task->state() == NSURLSessionTaskState::Completed; }, 10));
        const auto error = task->error();
        ASSERT_TRUE(error) << "ran to its answer";
        EXPECT_EQ(error->code, NSURLErrorCancelled);
    }
    EXPECT_TRUE(RunLoop::main().runUntil([] { return NetEngine::shared().transfersInFlight() == 0; }, 5));
}

// The slot a session's delegate keeps its own state for a task in: only its owner reads or takes it.
TEST_F(HTTPClientTest, TaskDelegateStateBelongsToItsOwner) {
    auto session = NSURLSession::sessionWithConfiguration(
        NSURLSessionConfiguration::defaultSessionConfiguration(), nullptr, nullptr);
    auto task = session->dataTaskWithRequest(NSURLRequest(server.url("/envelope")));
    // Only the addresses of these two matter: the slot is keyed by the owner's pointer, and their
    // values are not used.
    int owner = 0, other = 0;
    auto state = std::make_shared<int>(7);
    EXPECT_EQ(task->delegateState(&owner), nullptr);
    task->setDelegateState(&owner, state);
    EXPECT_EQ(task->delegateState(&other), nullptr);
    EXPECT_EQ(task->takeDelegateState(&other), nullptr);
    EXPECT_EQ(task->delegateState(&owner), state);  // another's take left it in place
    // Taking hands the state back and empties the slot in one step, as the next two checks show.
    EXPECT_EQ(task->takeDelegateState(&owner), state);
    EXPECT_EQ(task->delegateState(&owner), nullptr);  // taken: empty
    EXPECT_EQ(state.use_count(), 1);                  // and no longer held by the task
}

TEST_F(HTTPClientTest, InvalidatedSessionStartsNothing) {
    manager->invalidateSessionCancelingTasks(true);
    Outcome o;
    manager->GET(server.url("/envelope"), Value(), succeed(o), fail(o));
    ASSERT_TRUE(wait(o.done));
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->code, NSURLErrorCancelled);
    // The call is reported as cancelled through its failure block, as for a running task, but no
    // request leaves the client.
    EXPECT_EQ(server.hits("/envelope"), 0);
}

TEST_F(HTTPClientTest, BadURLFailsWithoutATask) {
    Outcome o;
    // An ftp address is refused before a task exists, so the call returns null. The failure block
    // still runs, and a caller that looks only at its blocks learns of the error too.
    EXPECT_EQ(manager->GET("ftp://127.0.0.1/x", Value(), succeed(o), fail(o)), nullptr);
    ASSERT_TRUE(wait(o.done));
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->code, NSURLErrorBadURL);
}

TEST_F(HTTPClientTest, BlockingSendRunsOffTheMainThreadOnly) {
    NSURLRequest request(server.url("/sync"));
    request.setHTTPMethod("POST");
    request.setHTTPBody(std::string("payload"));
    // Set by hand to the true length of "payload", 7 bytes; the echo shows that the caller's own
    // Content-Length and Charset fields arrive.
    request.setValue("7", "Content-Length");
    request.setValue("gbk", "Charset");

    NSError mainError;
    // Called on the main thread the send gives no bytes and an error in the URL domain, where
    // waiting would have held up the main run loop.
    EXPECT_FALSE(NSURLConnection::sendSynchronousRequest(request, nullptr, &mainError));
    EXPECT_EQ(mainError.domain, NSURLErrorDomain);

    std::optional<Bytes> ok, serverError, timedOut;
    NSHTTPURLResponse okResponse, errorResponse;
    NSError timeoutError;
    // The main thread sits in the join while the three sends run, so its loop is not turning: a
    // blocking send has to complete without it.
    std::thread([&] {
        ok = NSURLConnection::sendSynchronousRequest(request, &okResponse, nullptr);
        // A copy, so that the field asking the route for a 500 stays out of the original request.
        NSURLRequest failing = request;
        failing.setValue("500", "X-Status");
        serverError = NSURLConnection::sendSynchronousRequest(failing, &errorResponse, nullptr);
        NSURLRequest slow(server.url("/slow"));
        slow.setTimeoutInterval(0.2);
        timedOut = NSURLConnection::sendSynchronousRequest(slow, nullptr, &timeoutError);
    }).join();
    ASSERT_TRUE(ok);
    Value echoed = Value::fromJSON(std::string(ok->begin(), ok->end())).value_or(Value());
    EXPECT_EQ(okResponse.statusCode(), 200);
    EXPECT_EQ(echoed["body"].string(), "payload");
    EXPECT_EQ(echoed["length"].string(), "7");
    EXPECT_EQ(echoed["charset"].string(), "gbk");
    ASSERT_TRUE(serverError);  // an error status still hands over the body
    EXPECT_EQ(errorResponse.statusCode(), 500);
    // A timeout gives no bytes at all, unlike the 500 above, where the status tells of the failure
    // and the body is still returned.
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(timeoutError.code, NSURLErrorTimedOut);
}

TEST_F(HTTPClientTest, AcceptedAnswerOtherThan200StaysOutOfTheURLCache) {
    // The serializer accepts every 2xx, but only a whole answer (200) may stand in for the resource.
    auto cache = NSURLCache::sharedURLCache();
    struct Case {
        std::string range;
        long status;
        bool stored;
    };
    // The first row asks for ten bytes and gets a partial answer, the second asks for the whole
    // file. Both are successes to the caller and differ in whether they are stored.
    const Case cases[] = {{"bytes=0-9", 206, false}, {"", 200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Emptied for each row so that the lookup at the end can find only what this row's call
        // has stored.
        cache->removeAllCachedResponses();
        auto serializer = AFHTTPRequestSerializer::serializer();
        if (!c.range.empty()) serializer->setValue(c.range, "Range");
        manager->setRequestSerializer(serializer);
        manager->setResponseSerializer(AFHTTPResponseSerializer::serializer());
        Outcome outcome;
        manager->GET(server.url("/file"), Value(), succeed(outcome), fail(outcome));
        ASSERT_TRUE(wait(outcome.done));
        ASSERT_FALSE(outcome.error) << outcome.error->localizedDescription();
        EXPECT_EQ(outcome.task->response()->statusCode(), c.status);
        // Looked up without a Range field, as a later plain call would do: a stored partial answer
        // would be handed to that call as if it were the whole file.
        EXPECT_EQ(cache->cachedResponseForRequest(NSURLRequest(server.url("/file"))).has_value(), c.stored);
    }
}

}  // namespace
