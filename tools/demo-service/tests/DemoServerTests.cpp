// The demo service seen from outside, through a real HTTP client on loopback.

#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "DemoDatabase.h"
#include "DemoFeedbackRoutes.h"
#include "DemoMessageBox.h"
#include "DemoPasswords.h"
#include "DemoScoreRoutes.h"
#include "DemoSeed.h"
#include "DemoServer.h"
#include "DemoServiceFixture.h"
#include "DemoServiceRunner.h"
#include "DemoTestRoutes.h"

namespace {

using nlohmann::json;

// Seeded accounts that all sign in with the same password. The service knows them as users 10001,
// 10002 and 10003: the first has a student bound to it, the second has none, so its name, school
// and candidate detail are null, and the third answers role type 2.
const std::string studentPhone = "13800000001";
const std::string unboundPhone = "13800000002";
const std::string parentPhone = "13800000003";

// The sign-in route expects this digest instead of the password, in lower-case hex: the
// wrong-credentials cases below show that plain text and an upper-case digest are both refused.
std::string md5(const std::string& text) {
    return DemoPasswords::md5Hex(text);
}

// The helpers form one chain: signInForm or signInJSON gives a result, sessionCookie cuts the
// cookie out of it, accountInfo sends that cookie back and envelope parses the answer. The tests
// also reach into the same running service through demo(), to set faults, read the request log or
// change the database.
class DemoServerTest : public DemoServiceFixture {
protected:
    // A new client for each call, so no header, timeout or connection carries over from an earlier
    // request. The port is read each time too, which lets a client made after restartDemo reach
    // the service then running.
    httplib::Client client() {
        httplib::Client client("127.0.0.1", demo().httpPort());
        client.set_connection_timeout(clientTimeoutSeconds);
        client.set_read_timeout(clientTimeoutSeconds);
        return client;
    }

    httplib::Result signInForm(const std::string& account, const std::string& pass) {
        auto c = client();
        return c.Post(
            "/v1/user/user-session",
            httplib::Params{{"account", account}, {"pass", pass}, {"deviceType", "2"}, {"roleType", "1"}});
    }

    // Here deviceType and roleType are JSON numbers, while the form sends them as text; the route
    // has to accept both.
    httplib::Result signInJSON(const std::string& account, const std::string& pass) {
        auto c = client();
        json body = {{"account", account}, {"pass", pass}, {"deviceType", 2}, {"roleType", 1}};
        return c.Post("/v1/user/user-session", body.dump(), "application/json");
    }

    // "name=value" of the session cookie set by the answer.
    static std::string sessionCookie(const httplib::Result& result,
                                     const std::string& name = "vlt-test-session-id") {
        // An answer may carry several Set-Cookie headers, hence the loop. Calling rfind with
        // position 0 tests only the start of the value, and the "=" ends the name, so a longer
        // cookie name that merely contains this one does not match. The request must have been
        // answered, since the result is dereferenced here.
        for (const auto& [header, value] : result->headers) {
            if (header == "Set-Cookie" && value.rfind(name + "=", 0) == 0)
                return value.substr(0, value.find(';'));
        }
        // An empty string means that no such cookie was set. Tests of refused sign-ins compare
        // with it, and accountInfo turns it into a request without a Cookie header.
        return {};
    }

    httplib::Result accountInfo(const std::string& cookie) {
        auto c = client();
        httplib::Headers headers;
        // The session cookie is placed behind another one, so the service must find it by name and
        // cannot rely on it coming first.
        if (!cookie.empty()) headers.emplace("Cookie", "region=001011; " + cookie);
        return c.Get("/mapi/v1/user-center/account-info", headers);
    }

    static json envelope(const httplib::Result& result) {
        // This is an EXPECT because an ASSERT returns without a value and so compiles only in void
        // functions. The null value returned next lets the caller's comparisons fail normally
        // instead of crashing. A body that is not JSON makes parse throw, which fails the test.
        EXPECT_TRUE(result) << "no answer";
        if (!result) return json();
        return json::parse(result->body);
    }
};

TEST_F(DemoServerTest, SignInSetsTheSessionCookieThatAccountInfoAccepts) {
    // The request framework posts a form, the score service's utility JSON; both sign in.
    for (bool asJSON : {false, true}) {
        SCOPED_TRACE(asJSON ? "JSON body" : "form body");
        auto signIn =
            asJSON ? signInJSON(studentPhone, md5("123456")) : signInForm(studentPhone, md5("123456"));
        ASSERT_TRUE(signIn);
        EXPECT_EQ(signIn->status, 200);
        auto answer = envelope(signIn);
        EXPECT_EQ(answer["code"], 0);
        EXPECT_EQ(answer["data"]["userId"], "10001");
        EXPECT_EQ(answer["data"]["studentName"], "王小明");
        EXPECT_EQ(answer["data"]["roleType"], 1);
        EXPECT_EQ(answer["data"]["showRank"], 1);
        std::string cookie = sessionCookie(signIn);
        ASSERT_FALSE(cookie.empty());

        auto info = envelope(accountInfo(cookie));
        ASSERT_EQ(info["code"], 0);
        const auto& data = info["data"];
        EXPECT_EQ(data["loginName"], "wangxiaoming");
        EXPECT_EQ(data["phoneNumber"], studentPhone);
        EXPECT_EQ(data["gender"], 1);
        EXPECT_EQ(data["examProvince"], "001011");
        // The comparison covers the whole object, so an additional or missing key fails too, while
        // key order does not matter. The outer parentheses keep the macro from splitting its
        // argument at the commas inside the braces.
        EXPECT_EQ(data["school"],
                  (json{{"schoolId", "1101001"}, {"name", "北京市启明中学"}, {"code", "001011"}}));
        EXPECT_EQ(data["studySection"], "高考");
        EXPECT_EQ(data["entranceExamTime"], DemoSeed::studentEntranceExamYear);
        EXPECT_EQ(data["scienceType"], 1);
        EXPECT_EQ(data["isAllow"], false);
        EXPECT_EQ(data["candidateDetail"]["name"], "王小明");
        EXPECT_EQ(data["candidateDetail"]["studentId"], "2014020301");
        EXPECT_EQ(data["candidateDetail"]["studentNo"], json::array({"S20140203"}));
        EXPECT_EQ(data["candidateDetail"]["candidateNo"], json::array({"1601020301", "1605020301"}));
    }
}

TEST_F(DemoServerTest, TheStudentsStoryKeepsItsDatesInOrder) {
    const std::string cookie = sessionCookie(signInForm(studentPhone, md5("123456")));
    ASSERT_FALSE(cookie.empty());
    auto c = client();
    // The auto makes a copy, which is needed: envelope returns a temporary, and a reference to its
    // "data" would dangle after this statement.
    const auto exams =
        envelope(c.Get("/mapi/v1/score/full-score", httplib::Headers{{"Cookie", cookie}}))["data"];
    ASSERT_TRUE(exams.is_array());
    // An exam's time ("2016-06-10 09:00:00", Beijing time) in seconds since 1970, and its year.
    auto timeOf = [&](const std::string& examId) -> std::pair<long long, int> {
        for (const auto& exam : exams) {
            if (exam["examId"] != examId) continue;
            // The fields start at zero because strptime fills in only what the format names.
            // timegm then reads the fields as UTC, so eight hours come off for Beijing: 09:00:00
            // there is 01:00:00 UTC, 28,800 seconds earlier. tm_year counts from 1900.
            std::tm at{};
            const std::string text = exam["time"];
            EXPECT_TRUE(strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &at)) << text;
            return {static_cast<long long>(timegm(&at)) - 8 * 3600, at.tm_year + 1900};
        }
        // The lambda has to return something, so a missing exam is recorded as a failure and the
        // zeros only let the test run on.
        ADD_FAILURE() << "no exam " << examId;
        return {0, 0};
    };
    // The midterm's results are told after the midterm and before the final.
    const auto midterm = timeOf(DemoScoreRoutes::middleExamId);
    const auto final = timeOf(DemoScoreRoutes::newestExamId);
    EXPECT_GT(DemoMessageBox::newestGeneralNoticeTime, midterm.first);
    EXPECT_LT(DemoMessageBox::newestGeneralNoticeTime, final.first);
    // The newest exam closes 高一: the entrance exam is two school years on.
    EXPECT_NE(std::string(DemoScoreRoutes::newestExamName).find("高一"), std::string::npos);
    // The seed keeps the year as text, hence to_string: a newest exam taken in 2016 would require
    // "2018".
    EXPECT_EQ(std::to_string(final.second + 2), DemoSeed::studentEntranceExamYear);
}

TEST_F(DemoServerTest, SignInByChosenUserNameAndOtherAccountsAnswerTheirOwnData) {
    auto byName = signInForm("wangxiaoming", md5("123456"));
    EXPECT_EQ(envelope(byName)["data"]["userId"], "10001");

    auto unbound = signInForm(unboundPhone, md5("123456"));
    auto answer = envelope(unbound);
    EXPECT_EQ(answer["data"]["userId"], "10002");
    EXPECT_TRUE(answer["data"]["studentName"].is_null());
    auto info = envelope(accountInfo(sessionCookie(unbound)))["data"];
    EXPECT_TRUE(info["candidateDetail"].is_null());
    EXPECT_TRUE(info["school"].is_null());
    // isAllow is true for this account without a student and false for the bound student in the
    // first test.
    EXPECT_EQ(info["isAllow"], true);

    auto freeChoice = envelope(accountInfo(sessionCookie(signInForm("13800000004", md5("123456")))))["data"];
    EXPECT_EQ(freeChoice["scienceType"], 3);
    EXPECT_EQ(freeChoice["examSubject"], json::array({"物理", "化学", "生物"}));
}

TEST_F(DemoServerTest, WrongCredentialsAnswerTheLoginErrorWithoutASession) {
    struct Case {
        const char* name;
        std::string account, pass;
    };
    // Each case departs from a working sign-in in one value only, so a refusal can have no other
    // cause. The SQL case would match a row if the account were pasted into the statement's text,
    // so it must be handled as a plain value.
    const Case cases[] = {
        {"wrong password", studentPhone, md5("654321")},
        {"password in plain text", studentPhone, "123456"},
        {"upper-case digest", studentPhone, "E10ADC3949BA59ABBE56E057F20F883E"},
        {"empty password", studentPhone, ""},
        {"unknown account", "13999999999", md5("123456")},
        {"empty account", "", md5("123456")},
        {"SQL in the account", "' OR '1'='1", md5("123456")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = signInForm(c.account, c.pass);
        auto answer = envelope(result);
        // The refusal travels in the envelope while HTTP still says 200. All the cases share one
        // code, so the answer does not reveal whether the account exists.
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(answer["code"], 9901);
        EXPECT_TRUE(answer["data"].is_null());
        EXPECT_EQ(sessionCookie(result), "");
    }
}

TEST_F(DemoServerTest, ParentAccountSignsInWithRoleTypeTwo) {
    // Refusing parents is the app's business; the service signs them in like anyone else.
    auto result = signInJSON(parentPhone, md5("123456"));
    auto answer = envelope(result);
    EXPECT_EQ(answer["code"], 0);
    EXPECT_EQ(answer["data"]["userId"], "10003");
    // signInJSON sent roleType 1, so the 2 is the account's own role and not an echo of the
    // request.
    EXPECT_EQ(answer["data"]["roleType"], 2);
    EXPECT_NE(sessionCookie(result), "");
}

TEST_F(DemoServerTest, ExpiredSessionsAnswerTheirReloginCodeUntilANewSignIn) {
    // A missing cookie and an unknown session id get the same code, 3001. Only a session that was
    // expired on purpose can answer something else, as the loop below shows with 3004.
    EXPECT_EQ(envelope(accountInfo(""))["code"], 3001);
    EXPECT_EQ(envelope(accountInfo("vlt-test-session-id=not-a-session"))["code"], 3001);

    for (int code : {3001, 3004}) {
        SCOPED_TRACE(code);
        std::string cookie = sessionCookie(signInForm(studentPhone, md5("123456")));
        ASSERT_EQ(envelope(accountInfo(cookie))["code"], 0);
        demo().expireSessions(code);
        auto expired = accountInfo(cookie);
        EXPECT_EQ(expired->status, 200);
        EXPECT_EQ(envelope(expired)["code"], code);
        EXPECT_EQ(envelope(accountInfo(cookie))["code"], code) << "stays expired";

        // Expiry applies to the sessions that exist when expireSessions is called. A later sign-in
        // gets a new id that works at once, which also lets the second pass of the loop start from
        // a valid session.
        std::string fresh = sessionCookie(signInForm(studentPhone, md5("123456")));
        EXPECT_NE(fresh, cookie);
        EXPECT_EQ(envelope(accountInfo(fresh))["code"], 0);
    }
}

// Only the options differ from the base fixture, so the sign-in helpers work unchanged. Deriving
// from it does not run the base fixture's tests again, because TEST_F ties each test to the class
// it names.
class DemoServerProductionTest : public DemoServerTest {
protected:
    DemoServer::Options demoOptions() override {
        DemoServer::Options options;
        options.testEnvironment = false;
        return options;
    }
};

TEST_F(DemoServerProductionTest, ProductionUsesThePlainSessionCookieName) {
    auto result = signInForm(studentPhone, md5("123456"));
    // Both names are checked, because an answer that set the two cookies together would pass a
    // test for the plain name alone.
    EXPECT_EQ(sessionCookie(result, "vlt-test-session-id"), "");
    std::string cookie = sessionCookie(result, "vlt-session-id");
    ASSERT_NE(cookie, "");
    EXPECT_EQ(envelope(accountInfo(cookie))["code"], 0);
}

TEST_F(DemoServerTest, FaultsAnswerInPlaceOfTheRouteOnTheirPathOnly) {
    struct Case {
        const char* name;
        DemoServer::Fault fault;
        int status;
        std::optional<int> code;  // nullopt: the body is not JSON
    };
    // Each fault sets a single field and leaves the others at their defaults. The delay case shows
    // that a fault with only a delay still lets the route give its normal answer, with code 0.
    DemoServer::Fault status500;
    status500.httpStatus = 500;
    DemoServer::Fault malformed;
    malformed.malformedJSON = true;
    DemoServer::Fault envelopeCode;
    envelopeCode.envelopeCode = 9928;
    DemoServer::Fault shortDelay;
    shortDelay.delaySeconds = 0.05;
    const Case cases[] = {
        {"HTTP 500", status500, 500, 500},
        {"malformed JSON", malformed, 200, std::nullopt},
        {"envelope code", envelopeCode, 200, 9928},
        {"short delay, then the normal answer", shortDelay, 200, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults stay until they are cleared, so without this the previous case's fault could
        // still be in force for the next one.
        demo().clearFaults();
        demo().setFault("/test/echo", c.fault);
        // The fault was set for the path alone, and the query added here must not stop it from
        // matching.
        auto faulty = client().Get("/test/echo?x=1");
        ASSERT_TRUE(faulty);
        EXPECT_EQ(faulty->status, c.status);
        // With exceptions turned off, parse marks bad input as discarded instead of throwing, so
        // the malformed case can be checked like the others.
        auto parsed = json::parse(faulty->body, nullptr, false);
        if (c.code) {
            ASSERT_FALSE(parsed.is_discarded());
            EXPECT_EQ(parsed["code"], *c.code);
        } else {
            EXPECT_TRUE(parsed.is_discarded()) << faulty->body;
        }
        // This path begins with the faulty one and still answers normally: a fault matches the
        // whole path, not a prefix.
        auto other = client().Get("/test/echo/other");
        ASSERT_TRUE(other);
        EXPECT_EQ(other->status, 200);
        EXPECT_EQ(json::parse(other->body)["code"], 0);
    }
    demo().clearFaults();
    EXPECT_EQ(envelope(client().Get("/test/echo"))["code"], 0);
}

TEST_F(DemoServerTest, AnInjectedEnvelopeCodeKeepsTheRouteFromRunning) {
    DemoServer::Fault fault;
    fault.envelopeCode = 3004;
    demo().setFault("/v1/user/user-session", fault);
    auto result = signInForm(studentPhone, md5("123456"));
    EXPECT_EQ(envelope(result)["code"], 3004);
    // The missing cookie is the evidence: the credentials are right, so the route would have set
    // one had it run.
    EXPECT_EQ(sessionCookie(result), "");
}

TEST_F(DemoServerTest, AHeldRequestAnswersOnlyOnceReleasedAndAReleaseDoesNotCarryOver) {
    DemoServer::Fault held;
    held.heldUntilReleased = true;
    held.times = 1;
    // A release with nothing held is spent at once: the request after it is held all the same.
    demo().releaseHeld();
    demo().setFault("/test/echo", held);
    // Atomic because this thread reads it while the caller's thread may be writing. The status
    // below can be a plain int, since it is read only after join(), which orders the two accesses.
    std::atomic<bool> answered{false};
    int status = 0;
    std::thread caller([&] {
        auto c = client();
        if (auto result = c.Get("/test/echo")) status = result->status;
        answered = true;
    });
    // Logged once it holds: whatever the machine's speed, it is still waiting here.
    for (int i = 0; i < 60000 && demo().requests().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop above gives up after 60,000 waits of at least a millisecond each, and then this
    // check fails. From the thread's start to join() the checks are EXPECTs: an ASSERT would
    // return early and destroy a joinable std::thread, which terminates the program.
    EXPECT_EQ(demo().requests().size(), 1u);
    EXPECT_FALSE(answered);
    auto c = client();
    // The release arrives on a second connection, so the service must go on answering others while
    // it holds a request.
    EXPECT_EQ(envelope(c.Post("/__demo/release", "", "application/json"))["code"], 0);
    caller.join();
    EXPECT_EQ(status, 200);
    EXPECT_EQ(c.Get("/test/echo")->status, 200);  // the fault was for one request
}

TEST_F(DemoServerTest, DelayedAndUnansweredRequestsTimeOutOnTheClient) {
    DemoServer::Fault delayed;
    delayed.delaySeconds = 30;
    demo().setFault("/slow", delayed);
    DemoServer::Fault silent;
    silent.neverAnswer = true;
    demo().setFault("/silent", silent);
    for (const char* path : {"/slow", "/silent"}) {
        SCOPED_TRACE(path);
        auto c = client();
        // Zero seconds plus 200,000 microseconds: the client gives up after 0.2 seconds, long
        // before the 30-second delay ends.
        c.set_read_timeout(0, 200000);
        auto result = c.Get(path);
        EXPECT_FALSE(result);
        // A read error means the connection was made and the answer did not come. A service that
        // could not be reached would give a different error.
        EXPECT_EQ(result.error(), httplib::Error::Read);
    }
    // Both requests are still held by the server; stopping must release them (TearDown would hang).
    demo().stop();
}

TEST_F(DemoServerTest, CloseMidBodyCutsTheDownloadAndARangeResumesIt) {
    const std::size_t total = 10000;
    const std::string path = "/test/bytes/" + std::to_string(total);
    DemoServer::Fault cut;
    cut.closeMidBody = true;
    demo().setFault(path, cut);

    std::string received;
    std::string etag;
    auto c = client();
    auto first = c.Get(
        path,
        [&](const httplib::Response& response) {
            // The ETag must be saved while the headers arrive, because a download that fails
            // leaves no response in the result to read it from later.
            etag = response.get_header_value("ETag");
            // The full 10,000 bytes are announced although only 5,000 will follow; the difference
            // is how the client notices that the body was cut.
            EXPECT_EQ(response.get_header_value("Content-Length"), std::to_string(total));
            return true;
        },
        [&](const char* data, std::size_t length) {
            received.append(data, length);
            return true;
        });
    EXPECT_FALSE(first) << "the body was cut short";
    EXPECT_EQ(received.size(), total / 2);
    EXPECT_EQ(etag, DemoTestRoutes::bytesETag(total));

    demo().clearFaults();
    // Here the request asks for "bytes=5000-". If-Range makes the service send the rest only while
    // the ETag still matches, so halves of two different versions are never joined.
    auto rest =
        client().Get(path, {{"Range", "bytes=" + std::to_string(received.size()) + "-"}, {"If-Range", etag}});
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->status, 206);
    // Content-Range counts from zero and includes its last position, so this resumed part reads
    // "bytes 5000-9999/10000".
    EXPECT_EQ(rest->get_header_value("Content-Range"), "bytes " + std::to_string(received.size()) + "-" +
                                                           std::to_string(total - 1) + "/" +
                                                           std::to_string(total));
    // Comparing the joined halves with the full sequence shows that no byte was lost or repeated
    // at the seam.
    EXPECT_EQ(received + rest->body, DemoTestRoutes::bytes(0, total));
}

TEST_F(DemoServerTest, BytesAnswerRangesAndIfRange) {
    struct Case {
        const char* name;
        httplib::Headers headers;
        int status;
        std::size_t offset, length;
        std::string contentRange;
    };
    const std::string etag = DemoTestRoutes::bytesETag(100);
    // Positions run from 0 to 99. A suffix of 5 therefore starts at 95, and an end of 500 is cut
    // back to 99, which leaves 2 bytes from 98. A start of 100 lies just past the data and gives
    // 416. When If-Range does not match, the range is ignored and the whole body comes with 200.
    const Case cases[] = {
        {"whole", {}, 200, 0, 100, ""},
        {"closed range", {{"Range", "bytes=10-19"}}, 206, 10, 10, "bytes 10-19/100"},
        {"open range", {{"Range", "bytes=90-"}}, 206, 90, 10, "bytes 90-99/100"},
        {"suffix range", {{"Range", "bytes=-5"}}, 206, 95, 5, "bytes 95-99/100"},
        {"end past the size", {{"Range", "bytes=98-500"}}, 206, 98, 2, "bytes 98-99/100"},
        {"matching ETag", {{"Range", "bytes=50-"}, {"If-Range", etag}}, 206, 50, 50, "bytes 50-99/100"},
        {"matching date",
         {{"Range", "bytes=50-"}, {"If-Range", DemoTestRoutes::bytesLastModified}},
         206,
         50,
         50,
         "bytes 50-99/100"},
        {"stale validator", {{"Range", "bytes=50-"}, {"If-Range", "\"other\""}}, 200, 0, 100, ""},
        {"unsatisfiable", {{"Range", "bytes=100-"}}, 416, 0, 0, "bytes */100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = client().Get("/test/bytes/100", c.headers);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->get_header_value("Content-Range"), c.contentRange);
        // A 416 answer carries no part of the data, so its body is left unchecked; the validators
        // below are expected on every answer, including that one.
        if (c.status != 416) {
            EXPECT_EQ(result->body, DemoTestRoutes::bytes(c.offset, c.length));
        }
        EXPECT_EQ(result->get_header_value("ETag"), etag);
        EXPECT_EQ(result->get_header_value("Last-Modified"), DemoTestRoutes::bytesLastModified);
    }
}

TEST_F(DemoServerTest, EchoRespondAndUploadReportWhatArrived) {
    auto c = client();
    // The separators inside the value are escaped, so the body must be split into fields before it
    // is decoded: "a%20b%26c%3Dd%2B%C3%A9" stays one field and becomes "a b&c=d+é". Decoding first
    // would split it at the "&".
    auto form = c.Post("/test/echo?q=a%20b&r=%E4%B8%AD", "field=a%20b%26c%3Dd%2B%C3%A9&x=1",
                       "application/x-www-form-urlencoded");
    auto echoed = envelope(form)["data"];
    EXPECT_EQ(echoed["method"], "POST");
    EXPECT_EQ(echoed["path"], "/test/echo");
    EXPECT_EQ(echoed["query"], (json{{"q", "a b"}, {"r", "中"}}));
    EXPECT_EQ(echoed["form"]["field"], "a b&c=d+é");
    EXPECT_TRUE(echoed["json"].is_null());

    auto jsonBody = envelope(c.Put("/test/echo", R"({"n":[1,2]})", "application/json"))["data"];
    EXPECT_EQ(jsonBody["method"], "PUT");
    EXPECT_EQ(jsonBody["json"], json::parse(R"({"n":[1,2]})"));
    EXPECT_EQ(jsonBody["body"], R"({"n":[1,2]})");

    // Each parameter starting with "header." becomes a response header named by what follows the
    // dot.
    auto told = c.Get(
        "/test/respond?status=203&contentType=text%2Fjson&body=%7B%7D&header.Cache-Control=max-age%3D60"
        "&header.Expires=Thu,%2001%20Jan%202037%2000:00:00%20GMT");
    ASSERT_TRUE(told);
    EXPECT_EQ(told->status, 203);
    EXPECT_EQ(told->body, "{}");
    EXPECT_EQ(told->get_header_value("Content-Type"), "text/json");
    EXPECT_EQ(told->get_header_value("Cache-Control"), "max-age=60");
    EXPECT_EQ(told->get_header_value("Expires"), "Thu, 01 Jan 2037 00:00:00 GMT");

    // Bytes of 0xFF are not valid UTF-8 and could not stand in a JSON string, so the upload is
    // checked by its size and digest.
    const std::string picture(3000, '\xff');
    httplib::MultipartFormDataItems items = {
        {"title", "期中 notes", "", ""},
        {"photo", picture, "a b.jpg", "image/jpeg"},
    };
    auto uploaded = envelope(c.Post("/test/upload", items))["data"];
    // The names are expected in alphabetical order, not in the order sent, and include both kinds
    // of part. Below, the part without a file name appears among the fields and the other among
    // the files.
    EXPECT_EQ(uploaded["names"], json::array({"photo", "title"}));
    EXPECT_EQ(uploaded["fields"], (json{{"title", "期中 notes"}}));
    ASSERT_EQ(uploaded["files"].size(), 1u);
    EXPECT_EQ(uploaded["files"][0]["filename"], "a b.jpg");
    EXPECT_EQ(uploaded["files"][0]["contentType"], "image/jpeg");
    EXPECT_EQ(uploaded["files"][0]["size"], picture.size());
    EXPECT_EQ(uploaded["files"][0]["md5"], md5(picture));
}

TEST_F(DemoServerTest, RequestLogRecordsWhatWasSent) {
    auto c = client();
    c.Post("/test/echo?a=1&b=%20", httplib::Headers{{"X-Trace", "t1"}}, "k=v",
           "application/x-www-form-urlencoded");
    c.Get("/__demo/requests");  // the switches are not logged
    auto log = demo().requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].path, "/test/echo");
    // The query is logged as sent, with "%20" still encoded, unlike the decoded values that the
    // echo route reports.
    EXPECT_EQ(log[0].query, "a=1&b=%20");
    EXPECT_EQ(log[0].body, "k=v");
    EXPECT_EQ(log[0].headers["X-Trace"], "t1");
    EXPECT_EQ(log[0].headers["Content-Type"], "application/x-www-form-urlencoded");
    demo().clearRequests();
    EXPECT_TRUE(demo().requests().empty());
}

TEST_F(DemoServerTest, SwitchesWorkOverHTTP) {
    auto c = client();
    ASSERT_EQ(envelope(c.Post("/__demo/fault", R"({"path":"/test/echo","httpStatus":503})",
                              "application/json"))["code"],
              0);
    EXPECT_EQ(c.Get("/test/echo")->status, 503);
    // A fault's path must begin with a slash; this one is refused with code 1, and nothing is
    // stored that could affect later requests.
    EXPECT_EQ(envelope(c.Post("/__demo/fault", R"({"path":"no-slash"})", "application/json"))["code"], 1);
    ASSERT_EQ(envelope(c.Delete("/__demo/fault"))["code"], 0);
    EXPECT_EQ(c.Get("/test/echo")->status, 200);

    auto logged = envelope(c.Get("/__demo/requests"))["data"];
    // The two entries are the requests for the echo path, one answered 503 and one 200. So a
    // request answered by a fault is logged as well, while the calls to the switches are not.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[1]["path"], "/test/echo");

    std::string cookie = sessionCookie(signInForm(studentPhone, md5("123456")));
    ASSERT_EQ(envelope(c.Post("/__demo/expire", R"({"code":3004})", "application/json"))["code"], 0);
    EXPECT_EQ(envelope(accountInfo(cookie))["code"], 3004);

    demo().database().execute("UPDATE account SET nickname = 'changed' WHERE id = '10001'");
    ASSERT_EQ(envelope(c.Post("/__demo/reset", "", "application/json"))["code"], 0);
    // The changed nickname proves that the reset rewrites the seeded rows; without the UPDATE
    // before it, this check would pass even if the reset did nothing.
    auto row = demo().database().queryOne("SELECT nickname FROM account WHERE id = '10001'");
    EXPECT_EQ(DemoDatabase::text(*row, "nickname"), "小明");
}

TEST_F(DemoServerTest, DataAndSessionsSurviveARestartUnlessReset) {
    std::string cookie = sessionCookie(signInForm(studentPhone, md5("123456")));
    // The values are bound to the question marks in order: the nickname first, then the id.
    demo().database().execute("UPDATE account SET nickname = ? WHERE id = ?",
                              {std::string("新名字"), std::string("10001")});

    restartDemo();
    auto info = envelope(accountInfo(cookie));
    EXPECT_EQ(info["code"], 0) << "the session outlives the restart";
    EXPECT_EQ(info["data"]["nickname"], "新名字");

    restartDemo(/*reset=*/true);
    EXPECT_EQ(envelope(accountInfo(cookie))["code"], 3001) << "a reset forgets the sessions";
    auto signIn = signInForm(studentPhone, md5("123456"));
    EXPECT_EQ(envelope(accountInfo(sessionCookie(signIn)))["data"]["nickname"], "小明");
}

// `make run` asks for its last run's port, so that the addresses the app holds keep reaching the service:
// taken when free, another one when a service (of this user too) listens there, never shared.
TEST_F(DemoServerTest, APortAskedForIfFreeIsTakenWhenFreeAndReplacedWhenInUse) {
    const int inUse = demo().httpPort();
    DemoServer::Options options;
    options.httpPort = inUse;
    DemoServiceRunner strict;
    // Without freePortWhenTaken, a port in use makes start fail instead of choosing another.
    EXPECT_FALSE(strict.start(options)) << "a port in use is not shared";

    options.freePortWhenTaken = true;
    DemoServiceRunner other;
    ASSERT_TRUE(other.start(options)) << other.lastError();
    const int chosen = other.server().httpPort();
    EXPECT_GT(chosen, 0);
    EXPECT_NE(chosen, inUse);
    EXPECT_EQ(envelope(accountInfo(""))["code"], 3001) << "the first service still answers on its port";

    // The port has to be given up before it is asked for again, or the next runner would move to a
    // different one.
    other.stop();
    options.httpPort = chosen;
    DemoServiceRunner again;
    ASSERT_TRUE(again.start(options)) << again.lastError();
    // freePortWhenTaken is still set, so a successful start alone would not prove that this port
    // was used; the comparison does.
    EXPECT_EQ(again.server().httpPort(), chosen) << "a free port asked for is the one taken";
}

TEST_F(DemoServerTest, UnknownPathsAndVerbsAnswer404And405) {
    auto c = client();
    EXPECT_EQ(c.Get("/no/such/thing")->status, 404);
    // The path exists for POST, so an unsupported verb answers 405, while a path that is not known
    // at all answers 404.
    EXPECT_EQ(c.Delete("/v1/user/user-session")->status, 405);
}

TEST_F(DemoServerTest, FeedbackRepliesGoToTheirAccountAndTheStaffAddThemThroughTheSwitch) {
    auto replies = [&](const std::string& cookie) {
        auto c = client();
        return envelope(c.Get("/v1/feedback/replies", httplib::Headers{{"Cookie", cookie}}));
    };
    const std::string student = sessionCookie(signInForm(studentPhone, md5("123456")));
    const std::string unbound = sessionCookie(signInForm(unboundPhone, md5("123456")));
    // The seed's reply is the demo student's alone.
    auto seeded = replies(student);
    ASSERT_EQ(seeded["code"], 0);
    ASSERT_EQ(seeded["data"].size(), 1u);
    EXPECT_EQ(seeded["data"][0]["content"], DemoFeedbackRoutes::seededReply);
    EXPECT_TRUE(seeded["data"][0]["createdAt"].is_number_integer());
    EXPECT_EQ(replies(unbound)["data"], json::array());
    EXPECT_EQ(replies("")["code"], 3001);

    auto c = client();
    ASSERT_EQ(envelope(c.Post("/__demo/feedback-reply", R"({"userId":"10002","content":"已收到"})",
                              "application/json"))["code"],
              0);
    auto added = replies(unbound)["data"];
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]["content"], "已收到");
    EXPECT_NE(added[0]["replyId"], seeded["data"][0]["replyId"]);
    EXPECT_EQ(replies(student)["data"].size(), 1u);
    // Nobody to reply to, or nothing to say: refused, nothing stored.
    for (const char* body : {R"({"userId":"99999","content":"x"})", R"({"userId":"10002","content":""})",
                             R"({"content":"x"})", R"({"userId":10002,"content":"x"})"}) {
        // The cases are an unknown user, empty content, a missing userId, and a userId given as a
        // number where only text is accepted.
        EXPECT_EQ(envelope(c.Post("/__demo/feedback-reply", body, "application/json"))["code"], 1) << body;
    }
    EXPECT_EQ(replies(unbound)["data"].size(), 1u);
}

// Statements are compiled once per text and kept: a use that failed, a schema change and more texts
// than the cache keeps must each leave the next use working.
TEST(DemoDatabaseTest, KeptStatementsStayUsableAfterFailuresSchemaChangesAndACacheRestart) {
    // mkdtemp writes the folder's final name over the six X characters, so this must be a writable
    // array and not a pointer to a literal.
    char folder[] = "/tmp/quillon-demo-db-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/demo.sqlite";
    {
        // The inner block destroys the database object before its folder is removed.
        DemoDatabase db;
        ASSERT_TRUE(db.open(path));
        db.executeScript("CREATE TABLE t (k TEXT UNIQUE, v INTEGER);");
        const std::string insert = "INSERT INTO t (k, v) VALUES (?, ?)";
        EXPECT_EQ(db.execute(insert, {std::string("a"), std::int64_t{1}}), 1);
        // The key "a" already exists and the column is UNIQUE. The same statement text is used
        // again on the next line, so the failure must not leave the kept statement stuck.
        EXPECT_THROW(db.execute(insert, {std::string("a"), std::int64_t{2}}), std::runtime_error);
        EXPECT_EQ(db.execute(insert, {std::string("b"), std::int64_t{3}}), 1);
        // A failed transaction rolls back, and its statements are usable afterwards.
        EXPECT_THROW(db.transaction([&] {
            // This insert succeeds at first; the duplicate "a" after it makes the transaction
            // throw, and the rollback must remove "c" again.
            db.execute(insert, {std::string("c"), std::int64_t{4}});
            db.execute(insert, {std::string("a"), std::int64_t{5}});
        }),
                     std::runtime_error);
        const std::string sum = "SELECT COUNT(*) AS n, SUM(v) AS s FROM t";
        auto row = db.queryOne(sum);
        ASSERT_TRUE(row);
        // Only a = 1 and b = 3 remain, giving 2 rows with the sum 4. Had "c" survived the
        // rollback, the result would be 3 rows and 8.
        EXPECT_EQ(DemoDatabase::integer(*row, "n"), 2);
        EXPECT_EQ(DemoDatabase::integer(*row, "s"), 4);

        // The number is pasted into the text so that each round is a different statement; a bound
        // value would reuse the same one. Only the 1 is bound, so round i yields i + 1.
        for (int i = 0; i < 300; ++i) {
            auto one = db.queryOne("SELECT ? + " + std::to_string(i) + " AS x", {std::int64_t{1}});
            ASSERT_TRUE(one);
            EXPECT_EQ(DemoDatabase::integer(*one, "x"), i + 1);
        }
        // The kept INSERT was compiled against the dropped table. It names its columns, so the
        // same text also fits the new table, where w takes its default.
        db.executeScript("DROP TABLE t; CREATE TABLE t (k TEXT UNIQUE, v INTEGER, w INTEGER DEFAULT 7);");
        EXPECT_EQ(db.execute(insert, {std::string("a"), std::int64_t{10}}), 1);
        row = db.queryOne(sum);
        ASSERT_TRUE(row);
        EXPECT_EQ(DemoDatabase::integer(*row, "n"), 1);
        EXPECT_EQ(DemoDatabase::integer(*row, "s"), 10);
        db.close();
        // Kept statements belong to the connection that compiled them, so after reopening the same
        // text has to be compiled again. The file still holds "a", and "b" is free because the
        // table was recreated.
        ASSERT_TRUE(db.open(path));
        EXPECT_EQ(db.execute(insert, {std::string("b"), std::int64_t{1}}), 1);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
