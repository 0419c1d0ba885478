// The demo service under hostile requests: each is refused with the service's own answer, and the service
// keeps answering normal requests afterwards; slow clients hold nobody up; the request log keeps no secret.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "DemoAccountCentreRoutes.h"
#include "DemoObjectStoreRoutes.h"
#include "DemoPasswords.h"
#include "DemoRedaction.h"
#include "DemoRouter.h"
#include "DemoServer.h"
#include "DemoServiceFixture.h"

namespace {

using nlohmann::json;

// Sends malformed, oversized, forged and unfinished requests to a demo service over loopback, and
// checks the HTTP status, the code or message in the answer and, for many of them, that an
// ordinary echo request still succeeds. The fixture's helpers make the well-formed part of the
// traffic through httplib, while plain sockets send what that client would not: half a head, or a
// false body length. The table of cases hands the fixture to each row's function and judges the
// result it returns, resetting the service before each row. Other tests change the service's
// options or restart it to check time-outs, the request log and file permissions.
const std::string studentPhone = "13800000001";
const std::string unboundPhone = "13800000002";  // a student account with a phone, for the recovery
const std::string newPhone = "13900000071";      // not registered

class DemoHostileRequestTest : public DemoServiceFixture {
public:  // the case table below calls these
    // Makes a new client for each call, so a connection that the service ends after a refusal
    // cannot affect the next request. The time-outs turn a service that hangs into an empty result
    // instead of a test that never ends.
    httplib::Client client() {
        httplib::Client client("127.0.0.1", demo().httpPort());
        client.set_connection_timeout(clientTimeoutSeconds);
        client.set_read_timeout(clientTimeoutSeconds);
        return client;
    }

    // The "name=value" session cookie of a new sign-in.
    std::string signIn(const std::string& phone = studentPhone) {
        // The form carries the MD5 hex of the password, not the password itself. A failed request
        // gives an empty string, which form() takes as "send no cookie". The attributes after the
        // first semicolon are cut off: "a=b; Path=/" becomes "a=b".
        auto result =
            client().Post("/v1/user/user-session", httplib::Params{{"account", phone},
                                                                   {"pass", DemoPasswords::md5Hex("123456")},
                                                                   {"deviceType", "2"}});
        if (!result) return {};
        const std::string setCookie = result->get_header_value("Set-Cookie");
        return setCookie.substr(0, setCookie.find(';'));
    }

    // Sends the parameters in the query for GET and as a URL-encoded body otherwise; a method
    // other than GET, POST or PUT goes out as PATCH. Params is a map ordered by key, so the body
    // lists the parameters by name and not in the order the caller wrote them, which the request
    // log test relies on.
    httplib::Result form(const std::string& method, const std::string& path, const httplib::Params& params,
                         const std::string& cookie = {}) {
        httplib::Headers headers;
        if (!cookie.empty()) headers.emplace("Cookie", cookie);
        // Percent-encodes the values, so a raw byte such as 0xFF travels as %FF and reaches the
        // service's own text check after decoding.
        const std::string body = httplib::detail::params_to_query_str(params);
        const char* type = "application/x-www-form-urlencoded";
        auto c = client();
        if (method == "GET") return c.Get(path, params, headers);
        if (method == "POST") return c.Post(path, headers, body, type);
        if (method == "PUT") return c.Put(path, headers, body, type);
        return c.Patch(path, headers, body, type);
    }

    httplib::Result accountInfo(const std::string& cookie) {
        return client().Get("/mapi/v1/user-center/account-info", httplib::Headers{{"Cookie", cookie}});
    }

    // Asks the service object in this process for the code it last issued to the number; an empty
    // string stands for none.
    std::string code(const std::string& phone) {
        return DemoAccountCentreRoutes::lastVerifyCode(demo(), phone).value_or("");
    }

    // Differs from the current code whatever that is: a code of "000000" gives "000001", and any
    // other gives "000000". A fixed guess could now and then be right and make the guessing cases
    // fail at random.
    std::string wrongCode(const std::string& phone) { return code(phone) == "000000" ? "000001" : "000000"; }

    // The object around the arrays is a level of its own, so the text is depth + 1 levels deep:
    // nested(2) gives {"account":[[]],"pass":"x"}, three levels. The cases at the limit must
    // therefore pass one less than the depth they mean.
    static std::string nested(std::size_t depth) {
        return "{\"account\":" + std::string(depth, '[') + std::string(depth, ']') + ",\"pass\":\"x\"}";
    }
};

// One row of the table. The function may send several requests to set the scene, but only the
// result it returns is compared with the status and code. A refusal can come with HTTP 200 and a
// non-zero code in the envelope, so the two are checked separately.
struct Hostile {
    const char* what;
    std::function<httplib::Result(DemoHostileRequestTest&)> send;
    int status;
    std::optional<int> code;  // the envelope's code; none where the peer's answer is no envelope
};

TEST_F(DemoHostileRequestTest, HostileRequestsGetTheServiceAnswerAndLeaveItServing) {
    const std::string bucket = DemoObjectStoreRoutes::bucket;
    // The Host header names the bucket as a subdomain, while the connection itself goes to
    // 127.0.0.1. The rows that upload capture this function and the bucket by reference, so both
    // have to be declared before the table and outlive it.
    auto storeHeaders = [&](const DemoObjectStoreRoutes::Signature& signature) {
        return httplib::Headers{{"Host", bucket + ".localhost:" + std::to_string(demo().httpPort())},
                                {"Date", signature.date},
                                {"Authorization", signature.authorization}};
    };
    const std::vector<Hostile> cases = {
        {"JSON nested 100,000 levels deep",
         [](DemoHostileRequestTest& t) {
             return t.client().Post("/v1/user/user-session", t.nested(100000), "application/json");
         },
         400, 400},
        {"JSON one level past the limit",
         [](DemoHostileRequestTest& t) {
             // As many arrays as the limit allows, plus the object around them, make one level too
             // many.
             return t.client().Post("/v1/user/user-session", t.nested(DemoRequest::maximumJSONDepth),
                                    "application/json");
         },
         400, 400},
        {"JSON at the limit is read (and the sign-in refused as usual)",
         [](DemoHostileRequestTest& t) {
             // Exactly at the limit. The sign-in code 9901 in place of 400 shows that the body got
             // past the depth check and was refused for its content.
             return t.client().Post("/v1/user/user-session", t.nested(DemoRequest::maximumJSONDepth - 1),
                                    "application/json");
         },
         200, 9901},
        {"invalid UTF-8 nickname in a form",
         [](DemoHostileRequestTest& t) {
             // 0xC3 announces a two-byte character, but 0x28 is a plain "(" and no continuation
             // byte. The request is signed in, so a missing session cannot be the reason for the
             // refusal.
             return t.form("PATCH", "/v1/user-center/public-info", {{"nick", "\xC3\x28"}}, t.signIn());
         },
         400, 400},
        {"invalid UTF-8 in a JSON body",
         [](DemoHostileRequestTest& t) {
             httplib::Headers headers{{"Cookie", t.signIn()}};
             // The three raw bytes would decode to U+D800, a surrogate, which UTF-8 does not
             // allow.
             return t.client().Patch("/v1/user-center/public-info", headers, "{\"nick\":\"\xED\xA0\x80\"}",
                                     "application/json");
         },
         400, 400},
        {"invalid UTF-8 in the query",
         [](DemoHostileRequestTest& t) {
             return t.client().Get("/v1/validation/retrieving-msg-result?phoneNumber=%FF");
         },
         400, 400},
        {"a body past the route's limit",
         [](DemoHostileRequestTest& t) {
             // The eight bytes of "account=" come on top of the default limit, so the body is
             // eight bytes too long.
             std::string body = "account=" + std::string(DemoRouter::defaultMaximumBody, 'a');
             return t.client().Post("/v1/user/user-session", body, "application/x-www-form-urlencoded");
         },
         413, 413},
        {"a header past the library's limit",
         [](DemoHostileRequestTest& t) {
             // The row also expects code 400, so a bare error from the library is not enough: the
             // answer has to be the service's JSON envelope.
             return t.client().Get("/test/echo", httplib::Headers{{"X-Big", std::string(64 * 1024, 'h')}});
         },
         400, 400},
        {"account info without a session",
         [](DemoHostileRequestTest& t) { return t.client().Get("/mapi/v1/user-center/account-info"); }, 200,
         3001},
        {"a forged session cookie",
         [](DemoHostileRequestTest& t) {
             return t.accountInfo("vlt-test-session-id=0123456789abcdef0123456789abcdef");
         },
         200, 3001},
        {"an upload signature without a session",
         [](DemoHostileRequestTest& t) {
             return t.client().Get("/nameservice/getAddrByName?name=KSCloudUpload");
         },
         403, 0},
        {"a download signature without a session",
         [](DemoHostileRequestTest& t) {
             return t.client().Get("/nameservice/getAddrByName?name=KSCloudDownload&attachmentId=a");
         },
         403, 0},
        {"a forged upload signature",
         [&](DemoHostileRequestTest& t) {
             auto forged = DemoObjectStoreRoutes::sign("PUT", "/" + bucket + "/");
             // Replaces the last character with one that is sure to differ. The length and the
             // rest stay those of a real signature, so only the comparison of the signature can
             // refuse it.
             forged.authorization.back() = forged.authorization.back() == 'A' ? 'B' : 'A';
             return t.client().Put("/objectstore/forged", storeHeaders(forged), "x",
                                   "application/octet-stream");
         },
         403, std::nullopt},
        {"an expired upload signature",
         [&](DemoHostileRequestTest& t) {
             // Five seconds past the lifetime. The signature is made by the same function as a
             // good one, so its age is the only thing wrong with it.
             const long long old =
                 std::time(nullptr) - static_cast<long long>(DemoObjectStoreRoutes::signatureLifetime) - 5;
             auto expired = DemoObjectStoreRoutes::sign("PUT", "/" + bucket + "/", old);
             return t.client().Put("/objectstore/expired", storeHeaders(expired), "x",
                                   "application/octet-stream");
         },
         403, std::nullopt},
        {"a guessed code past the limit: the right code no longer works",
         [](DemoHostileRequestTest& t) {
             auto& a = t;
             a.form("POST", "/mapi/v1/validation/verification-msg", {{"phoneNumber", newPhone}});
             // Read before the guesses, so that the last request sends the code that was really
             // issued.
             const std::string right = a.code(newPhone);
             // Uses up exactly the permitted number of guesses. The request after the loop differs
             // from these only in carrying the right code, and has to get the same wrong-code
             // answer.
             for (int i = 0; i < DemoAccountCentreRoutes::maximumGuessesPerCode; ++i)
                 a.form("POST", "/v1/user",
                        {{"phoneNumber", newPhone}, {"pass", "p"}, {"verifyCode", a.wrongCode(newPhone)}});
             return a.form("POST", "/v1/user",
                           {{"phoneNumber", newPhone}, {"pass", "p"}, {"verifyCode", right}});
         },
         200, DemoAccountCentreRoutes::wrongCodeCode},
        {"codes spent by wrong guesses leave the number a new code that works",
         [](DemoHostileRequestTest& t) {
             auto& a = t;
             // Two rounds, each requesting a code and spending it on wrong guesses. The third code
             // must then be accepted, which shows that guesses count against a code and do not
             // lock the phone number. wrongCode() looks the code up at each guess, so it follows
             // the change from round to round.
             for (int spent = 0; spent < 2; ++spent) {
                 a.form("POST", "/v1/validation/retrieving-msg", {{"phoneNumber", unboundPhone}});
                 for (int i = 0; i < DemoAccountCentreRoutes::maximumGuessesPerCode; ++i)
                     a.form("GET", "/v1/validation/retrieving-msg-result",
                            {{"phoneNumber", unboundPhone}, {"verifyCode", a.wrongCode(unboundPhone)}});
             }
             a.form("POST", "/v1/validation/retrieving-msg", {{"phoneNumber", unboundPhone}});
             return a.form("GET", "/v1/validation/retrieving-msg-result",
                           {{"phoneNumber", unboundPhone}, {"verifyCode", a.code(unboundPhone)}});
         },
         200, 0},
        {"a password reset ends the account's other sessions",
         [](DemoHostileRequestTest& t) {
             auto& a = t;
             // Opened before the reset, so that there is a live session for the reset to end.
             const std::string other = a.signIn(unboundPhone);
             a.form("POST", "/v1/validation/retrieving-msg", {{"phoneNumber", unboundPhone}});
             // A right code is answered with a token in the envelope's data field, and the
             // password reset takes that token in place of a session or the old password.
             auto token =
                 json::parse(a.form("GET", "/v1/validation/retrieving-msg-result",
                                    {{"phoneNumber", unboundPhone}, {"verifyCode", a.code(unboundPhone)}})
                                 ->body);
             a.form("PUT", "/v1/user/password",
                    {{"phoneToken", token["data"].get<std::string>()}, {"newPass", "654321"}});
             return a.accountInfo(other);
         },
         200, 3001},
        {"a password change ends the other sessions but not this one",
         [](DemoHostileRequestTest& t) {
             auto& a = t;
             // Two sessions of the same account; the change is made with the cookie of the second.
             // The row returns only the result for the first, so the session that has to survive
             // is checked here. These are EXPECTs because an ASSERT cannot be used in a function
             // that returns a value.
             const std::string other = a.signIn(), current = a.signIn();
             auto changed =
                 a.form("PUT", "/v1/user-center/password",
                        {{"oldPass", DemoPasswords::md5Hex("123456")}, {"newPass", "654321"}}, current);
             EXPECT_EQ(json::parse(changed->body)["code"], 0);
             EXPECT_EQ(json::parse(a.accountInfo(current)->body)["code"], 0);
             return a.accountInfo(other);
         },
         200, 3001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows spend codes, end sessions and change passwords, so each starts from a reset service
        // and does not depend on the rows before it.
        demo().reset();
        auto result = c.send(*this);
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, c.status);
        if (c.code) {
            // Parsing with exceptions off yields a discarded value for text that is not JSON. The
            // next line then fails with the start of the body in its message, where an exception
            // would lose it.
            auto body = json::parse(result->body, nullptr, false);
            ASSERT_TRUE(body.is_object()) << result->body.substr(0, 200);
            EXPECT_EQ(body["code"], *c.code) << body["msg"];
        }
        // Still serving.
        auto normal = client().Get("/test/echo");
        ASSERT_TRUE(normal);
        EXPECT_EQ(json::parse(normal->body)["code"], 0);
    }
}

TEST_F(DemoHostileRequestTest, RefusedTextIsNotStored) {
    const std::string cookie = signIn();
    // The nickname starts with valid text, so this also rules out a service that cuts the value at
    // the bad byte and stores "ok".
    ASSERT_EQ(form("PATCH", "/v1/user-center/public-info", {{"nick", "ok\xFF"}}, cookie)->status, 400);
    auto info = json::parse(accountInfo(cookie)->body);
    ASSERT_EQ(info["code"], 0);
    EXPECT_EQ(info["data"]["nickname"], "小明");
}

TEST_F(DemoHostileRequestTest, UTF8CheckTable) {
    // The invalid rows cover different rules. C0 AF and E0 80 AF both carry the value 0x2F, which
    // has to be written in one byte. F4 90 80 80 works out as 0x100000 + 0x10000 = U+110000, one
    // past the last code point.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain", true},
        {"小明 😀", true},
        {"\xC3\x28", false},          // a lead byte without its continuation
        {"\xC0\xAF", false},          // overlong "/"
        {"\xE0\x80\xAF", false},      // overlong, three bytes
        {"\xED\xA0\x80", false},      // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xE4\xB8", false},          // cut short
        {"\x80", false},              // a lone continuation byte
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(DemoRequest::isValidUTF8(text), valid) << text;
    // Brackets inside a string do not count: the object is level 1, the array under "b" level 2
    // and the object in it level 3.
    EXPECT_EQ(DemoRequest::jsonDepth(R"({"a":"[[[[","b":[{}]})", 64), 3);
    // The escaped quote does not end the string, so the brackets after it are still text and only
    // the outer array counts.
    EXPECT_EQ(DemoRequest::jsonDepth(R"(["\"[[["])", 64), 1);
}

TEST_F(DemoHostileRequestTest, ANormalRequestIsAnsweredWhileManySlowClientsAreConnected) {
    // Each slow client has sent half a request head and then nothing.
    std::vector<int> slow;
    for (int i = 0; i < 100; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(demo().httpPort()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Both lines are complete, but the blank line that ends a head is missing, so the service
        // has to go on waiting for more.
        const std::string half = "GET /test/echo HTTP/1.1\r\nHost: x\r\n";
        ASSERT_EQ(send(fd, half.data(), half.size(), 0), static_cast<ssize_t>(half.size()));
        slow.push_back(fd);
    }
    // Before, the normal request waited for a worker until slow clients timed out (10 s and more).
    httplib::Client normal("127.0.0.1", demo().httpPort());
    // One second is the point of the test: the request succeeds only if it is served while the
    // hundred others are still waiting.
    normal.set_connection_timeout(1);
    normal.set_read_timeout(1);
    auto result = normal.Get("/test/echo");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
    // Closed only after the answer has been checked, so that the slow clients stay connected
    // throughout the normal request.
    for (int fd : slow) close(fd);
}

// What one connection brought back: the answer to the request sent, and what came after a further
// request sent on the same connection once that answer was in.
struct Exchange {
    std::string answer;
    // Empty when the service closed the connection without a further answer, but also when
    // connecting or sending failed. An empty value proves something only together with a check of
    // the answer.
    std::string afterwards;
};

// Sends `raw` on a connection of its own, reads the answer whole (its head and the body its length
// gives), then sends a request for the echo route and reads until the service closes the connection
// (a watchdog for a hung service, not a check of its speed, bounds each read).
Exchange exchange(int port, const std::string& raw) {
    Exchange result;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return result;
    timeval patience{30, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Appends what one read brings, up to 4096 bytes. False covers a closed connection, an error
    // and the 30-second time-out alike, so the loops below end in each of these cases.
    auto receive = [fd](std::string& into) {
        char chunk[4096];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) into.append(chunk, static_cast<std::size_t>(n));
        return n > 0;
    };
    // A partial send counts as a failure and leaves both strings empty. MSG_NOSIGNAL matters
    // because writing to a connection the other side has closed would otherwise raise SIGPIPE and
    // end the test process.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, raw.data(), raw.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(raw.size())) {
        std::string& answer = result.answer;
        while (answer.find("\r\n\r\n") == std::string::npos && receive(answer)) {
        }
        const std::size_t head = answer.find("\r\n\r\n");
        const std::size_t length = answer.find("Content-Length: ");
        // The length counts only if it stands before the blank line, so the same words inside a
        // body are not taken for the header.
        if (head != std::string::npos && length != std::string::npos && length < head) {
            // The 4 is the blank line's "\r\n\r\n" and the 16 the length of "Content-Length: ".
            // With the head ending at offset 100 and a length of 25, the answer is whole at 129
            // bytes.
            const std::size_t whole = head + 4 + std::stoul(answer.substr(length + 16));
            while (answer.size() < whole && receive(answer)) {
            }
        }
        // Asks the service to close after this answer, so that the last loop ends at once on a
        // connection that was kept open and does not run into the time-out.
        const std::string next = "GET /test/echo HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        send(fd, next.data(), next.size(), MSG_NOSIGNAL);  // refused once the service has closed
        while (receive(result.afterwards)) {
        }
    }
    close(fd);
    return result;
}

TEST_F(DemoHostileRequestTest, AnImpossibleOrUnfinishedBodyIsRefusedAndEndsTheConnection) {
    struct Case {
        const char* what;
        // Whole header lines, each with its own line ending, so that a case can send two of them
        // or a value that no client library would write.
        std::string lengthHeaders;
        std::string target;
        std::string body;  // what follows the head
        int status;
        std::string message;
        std::string contentType;
    };
    // Builds the rows that share one outcome: status 400 and the message about the length. The
    // target and body default to an echo request with nothing after the head.
    auto impossible = [](const char* what, const std::string& length,
                         const std::string& target = "POST /test/echo", const std::string& body = "") {
        return Case{what, length, target, body, 400, "invalid Content-Length", "application/octet-stream"};
    };
    const std::string incomplete = "request body incomplete or malformed";
    const Case cases[] = {
        impossible("2^63", "Content-Length: 9223372036854775808\r\n"),
        impossible("2^64", "Content-Length: 18446744073709551616\r\n"),
        impossible("past any integer", "Content-Length: 99999999999999999999999\r\n"),
        impossible("negative", "Content-Length: -5\r\n", "POST /test/echo", "hello"),
        impossible("signed", "Content-Length: +5\r\n"),
        impossible("not a number", "Content-Length: abc\r\n", "POST /test/echo", "hello"),
        impossible("hexadecimal", "Content-Length: 0x5\r\n"),
        impossible("an exponent", "Content-Length: 5e0\r\n"),
        impossible("a list of two lengths", "Content-Length: 5, 6\r\n"),
        impossible("two headers that differ", "Content-Length: 5\r\nContent-Length: 6\r\n"),
        impossible("to a route of the service", "Content-Length: -5\r\n", "PUT /v1/user-center/public-info"),
        impossible("to the message box", "Content-Length: -5\r\n", "POST /msg_box/x"),
        impossible("to a route that reads no body", "Content-Length: -5\r\n", "GET /test/echo"),
        // The service waits for the rest until its read timeout, then answers.
        {"a body shorter than its length", "Content-Length: 100\r\n", "POST /test/echo", "hello", 400,
         incomplete, "application/octet-stream"},
        {"a length past the route's limit, the body not sent", "Content-Length: 4611686018427387904\r\n",
         "POST /test/echo", "hello", 413, "request body too large", "application/octet-stream"},
        {"a multipart body without its parts", "Content-Length: 5\r\n", "POST /test/upload", "hello", 400,
         incomplete, "multipart/form-data; boundary=b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The length headers bring their own line endings, so the single "\r\n" after them is the
        // blank line that closes the head.
        const Exchange exchanged =
            exchange(demo().httpPort(), c.target + " HTTP/1.1\r\nHost: x\r\nContent-Type: " + c.contentType +
                                            "\r\n" + c.lengthHeaders + "\r\n" + c.body);
        const std::string& answer = exchanged.answer;
        // rfind with position 0 looks only at the start of the string, so this asks whether the
        // answer begins with the expected status line.
        EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(c.status) + " ", 0), 0u) << answer.substr(0, 200);
        EXPECT_NE(answer.find(R"("msg":")" + c.message + "\""), std::string::npos) << answer;
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
        // Nothing after the head is read as a next request: the connection has ended.
        EXPECT_EQ(exchanged.afterwards, "");
    }

    // A length that is a count of bytes is read as before, with optional spaces around it, and the
    // connection stays for the next request.
    const Exchange exchanged = exchange(demo().httpPort(),
                                        "POST /test/echo HTTP/1.1\r\nHost: x\r\nContent-Type: "
                                        "application/octet-stream\r\nContent-Length:  5 \r\n\r\nhello");
    EXPECT_EQ(exchanged.answer.rfind("HTTP/1.1 200 ", 0), 0u) << exchanged.answer.substr(0, 200);
    EXPECT_NE(exchanged.answer.find(R"("body":"hello")"), std::string::npos) << exchanged.answer;
    // A second 200 shows that exactly five bytes were taken as the body. One more or one fewer
    // would have spoilt the start of the next request.
    EXPECT_EQ(exchanged.afterwards.rfind("HTTP/1.1 200 ", 0), 0u) << exchanged.afterwards.substr(0, 200);

    auto normal = client().Get("/test/echo");
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->status, 200);
}

// The service with a read timeout far longer than any test waits: an answer that came only when the
// service gave up waiting for a body would not come at all.
class DemoPatientServiceTest : public DemoHostileRequestTest {
protected:
    // Keeps the fixture's other options. An hour is far beyond the 30 seconds that exchange()
    // waits for a read, so a service that waited for the body would leave the answer empty and
    // fail the test.
    DemoServer::Options demoOptions() override {
        auto options = DemoHostileRequestTest::demoOptions();
        options.readTimeoutSeconds = 3600;
        return options;
    }
};

TEST_F(DemoPatientServiceTest, ALengthPastEveryRouteIsRefusedWithoutWaitingForItsBody) {
    // The smallest length that no route accepts. The table also holds 2^63 - 1, the largest signed
    // 64-bit value: it is still a valid length and so gets 413, while 2^63 in the test above gets
    // 400 as no length at all.
    const std::string pastLargest = std::to_string(DemoRouter::largestMaximumBody + 1);
    struct Case {
        const char* what;
        std::string length;
        std::string target;
    } cases[] = {
        {"2^63 - 1", "9223372036854775807", "POST /test/echo"},
        {"2^62", "4611686018427387904", "PUT /v1/user-center/public-info"},
        {"one byte past the largest route's limit", pastLargest, "POST /test/echo"},
        {"to the message box", "9223372036854775807", "POST /msg_box/syncMsgPb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The head alone: the body is never sent.
        const Exchange exchanged =
            exchange(demo().httpPort(), c.target +
                                            " HTTP/1.1\r\nHost: x\r\nContent-Type: "
                                            "application/octet-stream\r\nContent-Length: " +
                                            c.length + "\r\n\r\n");
        EXPECT_EQ(exchanged.answer.rfind("HTTP/1.1 413 ", 0), 0u) << exchanged.answer.substr(0, 200);
        EXPECT_NE(exchanged.answer.find(R"("msg":"request body too large")"), std::string::npos);
        EXPECT_NE(exchanged.answer.find("Connection: close"), std::string::npos);
        EXPECT_EQ(exchanged.afterwards, "");
    }
}

TEST_F(DemoHostileRequestTest, RequestLogAndSwitchesAreOffUnlessStartedForTests) {
    DemoServer::Options options;
    // A data file of its own, so that this second service does not share the one the fixture's
    // service is using.
    options.dataPath = dataPath() + ".plain";
    DemoServer plain(options);
    ASSERT_TRUE(plain.start()) << plain.lastError();
    // Set directly on the object and not through a route. The echo route must still answer 200, so
    // the switch has no effect in a service that was not started for tests.
    plain.setFault("/test/echo", DemoServer::Fault{0, false, false, 503, false, std::nullopt});
    httplib::Client c("127.0.0.1", plain.httpPort());
    c.set_read_timeout(clientTimeoutSeconds);
    EXPECT_EQ(c.Get("/test/echo")->status, 200);
    EXPECT_TRUE(plain.requests().empty());
    for (const char* path : {"/__demo/requests", "/__demo/reset"}) {
        auto refused = c.Post(path, "{}", "application/json");
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 404) << path;
    }
    auto fault = c.Post("/__demo/fault", R"({"path":"/test/echo","httpStatus":503})", "application/json");
    EXPECT_EQ(fault->status, 404);
    // The refused request must not have set the fault either: with it in force, this would be 503.
    EXPECT_EQ(c.Get("/test/echo")->status, 200);
}

TEST_F(DemoHostileRequestTest, RequestLogKeepsNoSecretAndNoHugeBody) {
    // Five requests follow in a fixed order, this sign-in being the first, and the checks below
    // address the log by position. A request added in between shifts every later index.
    const std::string cookie = signIn();
    auto c = client();
    c.Post("/v1/user/user-session",
           json{{"account", studentPhone}, {"pass", DemoPasswords::md5Hex("123456")}}.dump(),
           "application/json");
    form("PUT", "/v1/user-center/password", {{"oldPass", "o"}, {"newPass", "n"}}, cookie);
    c.Get("/test/echo?password=p&k=v", httplib::Headers{{"Authorization", "Basic dTpw"}});
    c.Post("/test/echo", std::string(200 * 1024, 'b'), "application/octet-stream");

    auto log = demo().requests();
    ASSERT_EQ(log.size(), 5u);
    const std::string mark = DemoRedaction::mark;
    EXPECT_EQ(log[0].body, "account=" + studentPhone + "&deviceType=2&pass=" + mark);
    EXPECT_EQ(json::parse(log[1].body)["pass"], mark);
    EXPECT_EQ(json::parse(log[1].body)["account"], studentPhone);
    EXPECT_EQ(log[2].body, "newPass=" + mark + "&oldPass=" + mark);
    // The cookie keeps its name and loses only its value, so the log still shows that a session
    // was sent.
    EXPECT_EQ(log[2].headers["Cookie"], "vlt-test-session-id=" + mark);
    // The harmless parameter beside the secret stays readable, and the query keeps the order in
    // which it was sent.
    EXPECT_EQ(log[3].query, "password=" + mark + "&k=v");
    EXPECT_EQ(log[3].headers["Authorization"], mark);
    EXPECT_TRUE(log[4].body.empty());
    // The body is dropped but its size is kept, so a large request can still be recognised in the
    // log.
    EXPECT_EQ(log[4].bodySize, 200u * 1024u);

    // Nothing of the secrets is served either.
    auto served = c.Get("/__demo/requests")->body;
    EXPECT_EQ(served.find(DemoPasswords::md5Hex("123456")), std::string::npos);
    // Searches for the session value alone, since the cookie's name may well appear in the served
    // log.
    EXPECT_EQ(served.find(cookie.substr(cookie.find('=') + 1)), std::string::npos);
}

TEST_F(DemoHostileRequestTest, DataFileIsTheOwnersOnly) {
    struct stat status {};
    ASSERT_EQ(stat(dataPath().c_str(), &status), 0);
    // The mask leaves out the file type bits and keeps the nine permission bits; 0600 is read and
    // write for the owner and nothing for others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // A file an older run left readable by all is tightened at the next start.
    demo().stop();
    // Loosened while the service is stopped, so that only the restart can account for the mode
    // being 0600 again.
    ASSERT_EQ(chmod(dataPath().c_str(), 0644), 0);
    restartDemo();
    ASSERT_EQ(stat(dataPath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

}  // namespace
