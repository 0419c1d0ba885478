// The registration, recovery, binding and account-centre endpoints, through a real HTTP client.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "DemoAccountCentreRoutes.h"
#include "DemoPasswords.h"
#include "DemoServer.h"
#include "DemoServiceFixture.h"
#include "Dispatch.h"

namespace {

using nlohmann::json;

// Gives the tests two kinds of client. call() goes through httplib and carries the session in
// cookie_, so the calls of a test act as one signed-in user. callFrom() uses a bare socket bound
// to a chosen loopback address and never sends or stores the cookie, which suits the limits
// counted per client address. googletest makes a new fixture object for each test, so every test
// starts signed out.
class DemoAccountCentreTest : public DemoServiceFixture {
protected:
    // Each call gets a client of its own, so no connection carries over. The timeouts turn a
    // server that hangs into a failed call instead of a stuck test run.
    httplib::Client client() {
        httplib::Client client("127.0.0.1", demo().httpPort());
        client.set_connection_timeout(clientTimeoutSeconds);
        client.set_read_timeout(clientTimeoutSeconds);
        return client;
    }
    // When signed out no Cookie header is sent at all, not an empty one.
    httplib::Headers headers() const {
        return cookie_.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", cookie_}};
    }
    // Sends a form body (or a query for GET) and answers the envelope; keeps a new session cookie.
    json call(const std::string& method, const std::string& path, const httplib::Params& params = {}) {
        auto c = client();
        // The helper percent-encodes the values, which the Chinese names and the address with a
        // query in these tests need. It lives in the library's detail namespace, so a library
        // update may change it.
        const std::string body = httplib::detail::params_to_query_str(params);
        const char* type = "application/x-www-form-urlencoded";
        // Whatever is not GET, POST or PUT goes out as PATCH, so a test of another verb needs a
        // branch here first.
        httplib::Result result = method == "GET"    ? c.Get(path, params, headers())
                                 : method == "POST" ? c.Post(path, headers(), body, type)
                                 : method == "PUT"  ? c.Put(path, headers(), body, type)
                                                    : c.Patch(path, headers(), body, type);
        // A failed transfer becomes code -1, so the caller's comparison fails with a readable
        // value and no null result is dereferenced.
        if (!result) return json{{"code", -1}};
        for (const auto& [name, value] : result->headers) {
            // rfind with position 0 tests for a prefix. This is the test name of the cookie, so a
            // server started with the production name would never get its session stored here.
            if (name == "Set-Cookie" && value.rfind("vlt-test-session-id=", 0) == 0) {
                // Only the name and value are kept: "vlt-test-session-id=abc; Path=/" becomes
                // "vlt-test-session-id=abc".
                cookie_ = value.substr(0, value.find(';'));
            }
        }
        // A body that is not JSON gives a discarded value here without throwing; looking up "code"
        // in it then throws, which fails the test.
        return json::parse(result->body, nullptr, false);
    }
    // Sign-in takes the MD5 hex of the password, while registration and the password changes below
    // send the new one as plain text. The default is the password of the seeded accounts used
    // here.
    json signIn(const std::string& account, const std::string& password = "123456") {
        return call("POST", "/v1/user/user-session",
                    {{"account", account}, {"pass", DemoPasswords::md5Hex(password)}, {"deviceType", "2"}});
    }
    // Reads the code straight from the running server, standing in for the SMS. It is the last one
    // for the number whichever client asked, and "" when there is none.
    std::string code(const std::string& phone) {
        return DemoAccountCentreRoutes::lastVerifyCode(demo(), phone).value_or("");
    }
    // A guess that is sure to differ from the code, even when the code itself is "000000".
    static std::string wrong(const std::string& code) { return code == "000000" ? "000001" : "000000"; }

    // A form call made from another loopback address (as another client would), answering the envelope.
    json callFrom(const char* address, const std::string& method, const std::string& path,
                  const httplib::Params& params) {
        const std::string form = httplib::detail::params_to_query_str(params);
        const bool get = method == "GET";
        // For a GET the form goes into the query and the body is empty; otherwise it is the body.
        // "Connection: close" makes the server end the connection after its answer, which is what
        // ends the read loop below.
        const std::string request = method + " " + path + (get ? "?" + form : "") +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                    std::to_string(get ? 0 : form.size()) + "\r\n\r\n" + (get ? "" : form);
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{}, server{};
        local.sin_family = server.sin_family = AF_INET;
        inet_pton(AF_INET, address, &local.sin_addr);
        inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        server.sin_port = htons(static_cast<std::uint16_t>(demo().httpPort()));
        std::string answer;
        // The bind has to come before the connect, as it fixes the source address the server sees.
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
        // test program. If a step fails, the answer stays empty and the result is code -1.
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
            connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0 &&
            send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char chunk[4096];
            pollfd p{fd, POLLIN, 0};
            // The 5000 ms apply to each wait, not to the whole answer. On a timeout the loop ends
            // with what has arrived so far.
            while (poll(&p, 1, 5000) > 0) {
                const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
                if (n <= 0) break;
                answer.append(chunk, static_cast<std::size_t>(n));
            }
        }
        close(fd);
        const auto body = answer.find("\r\n\r\n");
        // The body is taken as it stands after the blank line: the HTTP status is not looked at,
        // and a chunked answer would not parse.
        if (body == std::string::npos) return json{{"code", -1}};
        return json::parse(answer.substr(body + 4), nullptr, false);
    }

    // The "name=value" pair of the session, empty when signed out. Clearing it only makes this
    // client forget the session; the server is not told.
    std::string cookie_;
};

// The phone number of a seeded account, so recovery codes are granted for it.
constexpr const char* owner = "13800000002";
const std::string askForCode = "/v1/validation/retrieving-msg";
const std::string checkCode = "/v1/validation/retrieving-msg-result";

// Spends one code with wrong guesses, then shows that a fresh code starts with a full count of
// tries.
TEST_F(DemoAccountCentreTest, ACodeIsSpentByItsWrongTriesAndANewOneWorks) {
    ASSERT_EQ(call("POST", askForCode, {{"phoneNumber", owner}})["code"], 0);
    const std::string spent = code(owner);
    for (int tries = 1; tries <= DemoAccountCentreRoutes::maximumGuessesPerCode; ++tries) {
        SCOPED_TRACE("wrong try " + std::to_string(tries));
        // The try that reaches the limit already gets the other answer. With a limit of 5, tries 1
        // to 4 would answer wrongCodeCode and try 5 tooManyGuessesCode.
        const int expected = tries < DemoAccountCentreRoutes::maximumGuessesPerCode
                                 ? DemoAccountCentreRoutes::wrongCodeCode
                                 : DemoAccountCentreRoutes::tooManyGuessesCode;
        EXPECT_EQ(call("GET", checkCode, {{"phoneNumber", owner}, {"verifyCode", wrong(spent)}})["code"],
                  expected);
    }
    // The right code now gets the same answer as a wrong one, because the tries above have spent
    // it.
    EXPECT_EQ(call("GET", checkCode, {{"phoneNumber", owner}, {"verifyCode", spent}})["code"],
              DemoAccountCentreRoutes::wrongCodeCode);

    // The new code replaces the spent one. The loop below makes one try fewer than the limit, so
    // the right code after it must still pass.
    ASSERT_EQ(call("POST", askForCode, {{"phoneNumber", owner}})["code"], 0);
    // One wrong try short of the limit, the code still works.
    for (int tries = 1; tries < DemoAccountCentreRoutes::maximumGuessesPerCode; ++tries)
        call("GET", checkCode, {{"phoneNumber", owner}, {"verifyCode", wrong(code(owner))}});
    EXPECT_EQ(call("GET", checkCode, {{"phoneNumber", owner}, {"verifyCode", code(owner)}})["code"], 0);
}

// The number's allowance of codes is counted per client address, so what one address uses up must
// not be taken from the owner, who asks from 127.0.0.1.
TEST_F(DemoAccountCentreTest, SomeoneElsesGuessesAndAsksNeverLockTheOwnerOut) {
    // Another client asks for codes until refused and spends each with wrong guesses.
    const char* other = "127.0.0.2";
    // Uses up both limits: every code the other address may ask for, and every guess each of these
    // codes allows.
    for (int asked = 0; asked < DemoAccountCentreRoutes::maximumCodesPerNumber; ++asked) {
        ASSERT_EQ(callFrom(other, "POST", askForCode, {{"phoneNumber", owner}})["code"], 0);
        for (int tries = 0; tries < DemoAccountCentreRoutes::maximumGuessesPerCode; ++tries)
            callFrom(other, "GET", checkCode, {{"phoneNumber", owner}, {"verifyCode", wrong(code(owner))}});
    }
    // Confirms that the other address really is at its limit; otherwise the owner's success below
    // would prove nothing.
    EXPECT_EQ(callFrom(other, "POST", askForCode, {{"phoneNumber", owner}})["code"],
              DemoAccountCentreRoutes::tooManyCodesCode);

    // The owner still gets a code, and it resets the password.
    ASSERT_EQ(call("POST", askForCode, {{"phoneNumber", owner}})["code"], 0);
    // code() answers the last code sent, here the owner's own, which has no wrong guesses against
    // it yet.
    json checked = call("GET", checkCode, {{"phoneNumber", owner}, {"verifyCode", code(owner)}});
    ASSERT_EQ(checked["code"], 0);
    // The data of a successful check is the token that permits the reset; no session is needed for
    // it.
    EXPECT_EQ(call("PUT", "/v1/user/password",
                   {{"newPass", "recovered1"}, {"phoneToken", checked["data"]}})["code"],
              0);
    EXPECT_EQ(signIn(owner, "recovered1")["code"], 0);
}

// Checks the two send limits one after the other, per number from one address and per address over
// all numbers, then that both end with the window.
TEST_F(DemoAccountCentreTest, SendingIsLimitedPerNumberAndAddressAndComesBackAfterTheWindow) {
    // With a clock set by hand the test can step over the hour instead of waiting for it.
    ScopedManualClock manual;
    // The rows run in order and build on each other: the second is refused only because the first
    // has used up the number's allowance from that address.
    struct Ask {
        const char* what;
        const char* from;
        std::string phone;
        int times;     // asked this many times in a row
        int lastCode;  // the answer to the last of them
    } asks[] = {
        {"a number up to its limit", "127.0.0.1", owner, DemoAccountCentreRoutes::maximumCodesPerNumber, 0},
        {"the same number once more", "127.0.0.1", owner, 1, DemoAccountCentreRoutes::tooManyCodesCode},
        {"the same number from another address", "127.0.0.3", owner, 1, 0},
    };
    for (const auto& ask : asks) {
        SCOPED_TRACE(ask.what);
        json answer;
        for (int i = 0; i < ask.times; ++i)
            answer = callFrom(ask.from, "POST", askForCode, {{"phoneNumber", ask.phone}});
        // Only the last answer of a row is compared, the one at or past the limit.
        EXPECT_EQ(answer["code"], ask.lastCode);
    }
    // One address in all, over new numbers: registration codes up to the address's limit.
    const int left = DemoAccountCentreRoutes::maximumCodesPerAddress - 1;  // one sent above
    // Each number is new, so only the address's limit can stop these. The suffix runs from 10
    // upwards and must stay below 99, the number tried next, so this works for an address limit of
    // up to 90.
    for (int i = 0; i < left; ++i) {
        const std::string phone = "139000011" + std::to_string(10 + i);
        EXPECT_EQ(callFrom("127.0.0.3", "POST", "/mapi/v1/validation/verification-msg",
                           {{"phoneNumber", phone}})["code"],
                  0)
            << phone;
    }
    // This number has not been asked for before, so the refusal can come only from the address's
    // limit.
    EXPECT_EQ(callFrom("127.0.0.3", "POST", "/mapi/v1/validation/verification-msg",
                       {{"phoneNumber", "13900001199"}})["code"],
              DemoAccountCentreRoutes::tooManyCodesCode);

    // An hour after, both have their allowance again.
    manual.clock().advance(static_cast<double>(DemoAccountCentreRoutes::sendWindowSeconds) + 1);
    // The first call checks that the limit per number has ended, the second the limit per address,
    // each from the address that had reached it.
    EXPECT_EQ(callFrom("127.0.0.1", "POST", askForCode, {{"phoneNumber", owner}})["code"], 0);
    EXPECT_EQ(callFrom("127.0.0.3", "POST", "/mapi/v1/validation/verification-msg",
                       {{"phoneNumber", "13900001199"}})["code"],
              0);
}

// Follows recovery from the code to the token to the new password, and checks that code and token
// each work once.
TEST_F(DemoAccountCentreTest, PasswordRecoveryGivesATokenForOneReset) {
    // A number without an account is refused before a code is sent.
    EXPECT_EQ(call("POST", "/v1/validation/retrieving-msg", {{"phoneNumber", "13900000009"}})["code"], 10002);
    ASSERT_EQ(call("POST", "/v1/validation/retrieving-msg", {{"phoneNumber", "13800000002"}})["code"], 0);
    const std::string sent = code("13800000002");
    ASSERT_EQ(sent.size(), 6u);

    // One wrong guess does not spend the code: the check after it still succeeds with the code
    // sent.
    EXPECT_EQ(call("GET", "/v1/validation/retrieving-msg-result",
                   {{"phoneNumber", "13800000002"},
                    {"verifyCode", sent == "000000" ? "111111" : "000000"}})["code"],
              10001);
    json checked = call("GET", "/v1/validation/retrieving-msg-result",
                        {{"phoneNumber", "13800000002"}, {"verifyCode", sent}, {"roleType", "1"}});
    ASSERT_EQ(checked["code"], 0);
    ASSERT_TRUE(checked["data"].is_string());
    // The code is used up.
    EXPECT_EQ(call("GET", "/v1/validation/retrieving-msg-result",
                   {{"phoneNumber", "13800000002"}, {"verifyCode", sent}})["code"],
              10001);

    const std::string token = checked["data"];
    EXPECT_EQ(call("PUT", "/v1/user/password", {{"newPass", "newpass1"}, {"phoneToken", token}})["code"], 0);
    // The token went with the first reset. The sign-in at the end shows that this second attempt
    // has not changed the password.
    EXPECT_EQ(call("PUT", "/v1/user/password", {{"newPass", "again"}, {"phoneToken", token}})["code"], 10001);
    // The seeded password must stop working, not merely be joined by the new one.
    EXPECT_EQ(signIn("13800000002")["code"], 9901);
    EXPECT_EQ(signIn("13800000002", "newpass1")["code"], 0);
}

// Covers the refusals before a code is sent, then a registration with a wrong and with the right
// code.
TEST_F(DemoAccountCentreTest, RegistrationChecksTheCodeAndSignsIn) {
    // A number that already has an account (9908) is told apart from one that is malformed
    // (10007).
    EXPECT_EQ(call("POST", "/mapi/v1/validation/verification-msg", {{"phoneNumber", "13800000001"}})["code"],
              9908);
    EXPECT_EQ(call("POST", "/mapi/v1/validation/verification-msg", {{"phoneNumber", "123"}})["code"], 10007);
    ASSERT_EQ(call("POST", "/mapi/v1/validation/verification-msg", {{"phoneNumber", "13900000001"}})["code"],
              0);
    httplib::Params form{
        {"roleType", "1"}, {"phoneNumber", "13900000001"}, {"pass", "secret12"}, {"deviceType", "2"}};
    // Params is a multimap, so a second emplace would send verifyCode twice; the wrong value has
    // to be erased before the right one goes in.
    form.emplace("verifyCode", "x");
    EXPECT_EQ(call("POST", "/v1/user", form)["code"], 10001);
    form.erase("verifyCode");
    form.emplace("verifyCode", code("13900000001"));
    json registered = call("POST", "/v1/user", form);
    ASSERT_EQ(registered["code"], 0);
    // The id is a fixed value, so the test depends on starting from the same seeded data each
    // time.
    EXPECT_EQ(registered["data"]["userId"], "20001");
    // call() has taken the cookie from the registration's own answer; no sign-in has been made
    // yet.
    ASSERT_FALSE(cookie_.empty());
    // Signed in at once: the profile answers for the new account.
    json info = call("GET", "/mapi/v1/user-center/account-info");
    EXPECT_EQ(info["code"], 0);
    EXPECT_EQ(info["data"]["phoneNumber"], "13900000001");
    // Forgetting the session makes the sign-in below stand on the registered password alone.
    cookie_.clear();
    EXPECT_EQ(signIn("13900000001", "secret12")["code"], 0);
}

// Name and identity must both match: the last two rows each get one of them wrong and find
// nothing.
TEST_F(DemoAccountCentreTest, StudentSearchMatchesNameAndIdentity) {
    ASSERT_EQ(signIn("13800000002")["code"], 0);
    struct Case {
        const char* name;
        const char* type;
        const char* identity;
        std::size_t matches;
    };
    // Type 1 is matched against the exam ticket number and type 2 against the student id. The type
    // 3 value in the first row is shared by two students of the same name at different schools,
    // hence 2 matches.
    for (const Case& c : {Case{"张伟", "3", "X20150101", 2}, Case{"陈静", "1", "1601020304", 1},
                          Case{"陈静", "2", "2014020304", 1}, Case{"陈静", "1", "1601020399", 0},
                          Case{"赵无名", "3", "X20150101", 0}}) {
        json answer = call(
            "GET", "/v1/student",
            {{"roleType", "1"}, {"studentName", c.name}, {"identityType", c.type}, {"identity", c.identity}});
        // A search without a match is a success with an empty list, not an error code.
        ASSERT_EQ(answer["code"], 0) << c.name;
        EXPECT_EQ(answer["data"].size(), c.matches) << c.name << " " << c.identity;
    }
    json two = call("GET", "/v1/student",
                    {{"studentName", "张伟"}, {"identityType", "3"}, {"identity", "X20150101"}});
    // Rows are compared by position, so the order of the answer is part of what is checked.
    EXPECT_EQ(two["data"][0]["schoolName"], "北京市启明中学");
    EXPECT_EQ(two["data"][1]["schoolName"], "北京市育才实验中学");
}

// Goes through the refusals in turn (no session, wrong identity, student already bound) before a
// binding that succeeds.
TEST_F(DemoAccountCentreTest, BindingChecksTheIdentityAndTheOwner) {
    EXPECT_EQ(call("PUT", "/v1/user-center/bind-student", {{"studentId", "2014020304"}})["code"], 3001);
    ASSERT_EQ(signIn("13800000002")["code"], 0);
    // The student exists but the ticket number is not theirs, so knowing an id is not enough to
    // bind it.
    EXPECT_EQ(call("PUT", "/v1/user-center/bind-student",
                   {{"studentId", "2014020304"}, {"identityType", "1"}, {"identity", "999"}})["code"],
              10005);
    // 王小明 is bound to another student account already.
    EXPECT_EQ(call("PUT", "/v1/user-center/bind-student",
                   {{"studentId", "2014020301"}, {"identityType", "2"}, {"identity", "2014020301"}})["code"],
              10008);
    // The same student as in the first refusals, now with the matching ticket number.
    ASSERT_EQ(call("PUT", "/v1/user-center/bind-student",
                   {{"studentId", "2014020304"},
                    {"identityType", "1"},
                    {"identity", "1601020304"},
                    {"deviceType", "2"}})["code"],
              0);
    json info = call("GET", "/mapi/v1/user-center/account-info");
    EXPECT_EQ(info["data"]["candidateDetail"]["name"], "陈静");

    // An added exam ticket shows in the profile; a roll number that is not the student's is refused.
    EXPECT_EQ(call("PATCH", "/v1/user-center/account-info",
                   {{"studentName", "陈静"}, {"identityType", "1"}, {"identity", "1609999999"}})["code"],
              0);
    EXPECT_EQ(call("PATCH", "/v1/user-center/account-info",
                   {{"studentName", "陈静"}, {"identityType", "2"}, {"identity", "123"}})["code"],
              10005);
    info = call("GET", "/mapi/v1/user-center/account-info");
    // Two strings in braces make a JSON array, and arrays compare in order: the original ticket
    // first, the added one after it. The refused roll number must not show up.
    EXPECT_EQ(info["data"]["candidateDetail"]["candidateNo"], json({"1601020304", "1609999999"}));
}

// Changes each part of the profile and reads it back through account-info, so the stored value is
// checked as well as the answer.
TEST_F(DemoAccountCentreTest, AccountCentreUpdatesTheProfile) {
    ASSERT_EQ(signIn("13800000002")["code"], 0);
    // The address has a query of its own, so it arrives whole only if the form encoding and
    // decoding keep "?" and "=".
    json avatar = call("PATCH", "/v1/user-center/public-info", {{"avatar", "http://img.example/a.png?x=1"}});
    EXPECT_EQ(avatar["data"]["updatedAvatar"], "http://img.example/a.png?x=1");
    EXPECT_EQ(call("GET", "/mapi/v1/user-center/account-info")["data"]["avatar"],
              "http://img.example/a.png?x=1");
    // One kept as "/<id>" is that picture of the service's avatar store.
    ASSERT_EQ(call("PATCH", "/v1/user-center/public-info", {{"avatar", "/9F1C-AVATAR"}})["code"], 0);
    // The full address is formed with the base URL of the running server, so the expected value is
    // built from it too.
    EXPECT_EQ(call("GET", "/mapi/v1/user-center/account-info")["data"]["avatar"],
              demo().baseURL() + "/avatar/9F1C-AVATAR");
    // updatedAvatar is answered only when the request changes the avatar.
    EXPECT_FALSE(
        call("PATCH", "/v1/user-center/public-info", {{"nick", "阿明"}})["data"].contains("updatedAvatar"));
    EXPECT_EQ(call("PATCH", "/v1/user-center/study-info",
                   {{"studySection", "高中"}, {"entranceExamTime", "2019"}})["code"],
              0);

    // A taken name (10004) and a malformed one (10007) do not use up the change: the third call
    // succeeds. After it the name is settled, and even a free, well-formed one gets 10009.
    EXPECT_EQ(call("PUT", "/v1/user-center/account-info", {{"loginName", "wangxiaoming"}})["code"], 10004);
    EXPECT_EQ(call("PUT", "/v1/user-center/account-info", {{"loginName", "a-b-c-d"}})["code"], 10007);
    EXPECT_EQ(call("PUT", "/v1/user-center/account-info", {{"loginName", "xinstudent"}})["code"], 0);
    EXPECT_EQ(call("PUT", "/v1/user-center/account-info", {{"loginName", "another1"}})["code"], 10009);

    json info = call("GET", "/mapi/v1/user-center/account-info");
    EXPECT_EQ(info["data"]["nickname"], "阿明");
    EXPECT_EQ(info["data"]["studySection"], "高中");
    EXPECT_EQ(info["data"]["loginName"], "xinstudent");
    EXPECT_EQ(info["data"]["isAllow"], false);

    // The old password is sent as MD5 hex and the new one as plain text. The refused attempt must
    // leave the password as it was, or the next call would fail.
    EXPECT_EQ(call("PUT", "/v1/user-center/password",
                   {{"oldPass", DemoPasswords::md5Hex("wrong")}, {"newPass", "n3wpass"}})["code"],
              10003);
    EXPECT_EQ(call("PUT", "/v1/user-center/password",
                   {{"oldPass", DemoPasswords::md5Hex("123456")}, {"newPass", "n3wpass"}})["code"],
              0);
    // Signing in by the new login name with the new password proves both changes at once.
    EXPECT_EQ(signIn("xinstudent", "n3wpass")["code"], 0);
}

// Sets binding a phone to a normal account against activating one assigned by the school, which
// use different endpoints.
TEST_F(DemoAccountCentreTest, PhoneBindingAndActivation) {
    // A normal account binds a new phone with the code sent for it.
    ASSERT_EQ(signIn("13800000004")["code"], 0);
    // A number that belongs to another account is refused when the code is asked for, before there
    // is anything to validate.
    EXPECT_EQ(call("POST", "/v1/user-center/bind-phone", {{"phoneNumber", "13800000001"}})["code"], 9908);
    ASSERT_EQ(call("POST", "/v1/user-center/bind-phone", {{"phoneNumber", "13900000004"}})["code"], 0);
    EXPECT_EQ(call("PUT", "/v1/user-center/validation-phone",
                   {{"phoneNumber", "13900000004"}, {"verifyCode", code("13900000004")}})["code"],
              0);
    // It has nothing to activate.
    ASSERT_EQ(call("POST", "/mapi/v1/validation/verification-msg", {{"phoneNumber", "13900000005"}})["code"],
              0);
    // The code is the right one, so 10006 is about the account and not about the code.
    EXPECT_EQ(call("PUT", "/v1/user/phone",
                   {{"phoneNumber", "13900000005"}, {"verifyCode", code("13900000005")}})["code"],
              10006);

    // The school-assigned account gets its phone and reports its student.
    cookie_.clear();
    // This account signs in by its login name, as it has no phone yet.
    ASSERT_EQ(signIn("qm-2014020303")["code"], 0);
    ASSERT_EQ(call("POST", "/mapi/v1/validation/verification-msg", {{"phoneNumber", "13900000006"}})["code"],
              0);
    json activated = call("PUT", "/v1/user/phone",
                          {{"phoneNumber", "13900000006"},
                           {"verifyCode", code("13900000006")},
                           {"deviceType", "2"},
                           {"roleType", "1"}});
    // The activation itself answers the student's name and identity, so the client needs no second
    // request for them.
    ASSERT_EQ(activated["code"], 0);
    EXPECT_EQ(activated["data"]["studentName"], "张思远");
    EXPECT_EQ(activated["data"]["identityType"], 1);
    EXPECT_EQ(activated["data"]["identity"], "1601020303");
    EXPECT_EQ(call("GET", "/v1/user/user-info")["data"]["showRank"], 1);
    cookie_.clear();
    // The phone now works as the account name, and the password is still the seeded one:
    // activation leaves it unchanged.
    EXPECT_EQ(signIn("13900000006")["code"], 0);
}

}  // namespace
