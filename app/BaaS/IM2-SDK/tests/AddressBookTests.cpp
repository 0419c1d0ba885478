// The address-book calls against the demo service: each call's method and path, answers handed on as
// they come, three attempts with a refresh of the service URLs after the last, nothing sent while the
// link is down.
#include <gtest/gtest.h>

#include "DemoLinkFixture.h"

namespace {

// What one call reported. Success fills value and failure fills code and text; while done is false
// neither block has run and the rest holds defaults.
struct Answer {
    bool done = false;
    bool succeeded = false;
    Value value;
    long code = 0;
    std::string text;
};

class AddressBookTest : public DemoLinkFixture {
protected:
    using Call = void (IMAddressBook::*)(const Value&, IMAddressBook::JSONSuccess, IMAddressBook::Failure);
    // Runs the address-book call picked by the member pointer and waits for either block, so the
    // asynchronous call reads like a plain one. The blocks share ownership of the record, so one
    // that runs after the wait gave up still writes to live memory.
    Answer call(Call which, const Value& params) {
        auto answer = std::make_shared<Answer>();
        (client_->addressBook().*which)(
            params,
            [answer](const Value& value) {
                answer->done = answer->succeeded = true;
                answer->value = value;
            },
            [answer](long code, const std::string& text) {
                answer->done = true;
                answer->code = code;
                answer->text = text;
            });
        EXPECT_TRUE(waitFor([&] { return answer->done; }));
        return *answer;
    }
    // The address-book requests the service saw: the link syncs its message box on its own after
    // connecting, whenever that comes, so those requests are left out.
    std::vector<DemoServer::LoggedRequest> addressBookRequests() {
        std::vector<DemoServer::LoggedRequest> sent;
        // rfind from position 0 can match only at the start, which makes it a prefix test.
        for (const auto& request : demo().requests())
            if (request.path.rfind("/addressBook/", 0) == 0) sent.push_back(request);
        return sent;
    }
};

// The cases run in order against one group and build on each other: the member is added before its
// role is set, both fields are set before queryForward reads them, and the creator changes before
// deleteGroup is tried. Moving a case can break a later one.
TEST_F(AddressBookTest, EachCallUsesItsMethodAndPath) {
    ASSERT_TRUE(connect());
    auto built = call(&IMAddressBook::buildGroup, Value::dictionary({{"groupName", "数学小组"}}));
    ASSERT_TRUE(built.succeeded);
    const std::string group = built.value["data"]["groupId"].stringValue();
    // Every case below passes this id, so an empty one ends the test here.
    ASSERT_FALSE(group.empty());
    struct Case {
        Call which;
        const char* method;
        const char* path;
        Value params;
    } cases[] = {
        {&IMAddressBook::addPerson, "POST", "/addressBook/addElement",
         Value::dictionary({{"groupId", group}, {"uid", "10002"}})},
        {&IMAddressBook::setGroupBody, "POST", "/addressBook/body/setField",
         Value::dictionary({{"groupId", group}, {"field", "topic"}, {"value", "函数"}})},
        {&IMAddressBook::setElementField, "POST", "/addressBook/element/setField",
         Value::dictionary({{"groupId", group}, {"uid", "10002"}, {"field", "role"}, {"value", "组长"}})},
        {&IMAddressBook::addIndex, "POST", "/addressBook/addIndex",
         Value::dictionary({{"groupId", group}, {"uid", "10002"}})},
        {&IMAddressBook::queryGroupInfo, "GET", "/addressBook/queryForward",
         Value::dictionary({{"groupId", group}})},
        {&IMAddressBook::queryGroupsByUid, "GET", "/addressBook/queryIndex",
         Value::dictionary({{"uid", "10002"}})},
        {&IMAddressBook::updateGroupName, "POST", "/addressBook/updateGroupName",
         Value::dictionary({{"groupId", group}, {"groupName", "数学兴趣组"}})},
        {&IMAddressBook::removePerson, "POST", "/addressBook/removeElement",
         Value::dictionary({{"groupId", group}, {"uid", "10002"}})},
        {&IMAddressBook::deleteIndex, "POST", "/addressBook/deleteIndex",
         Value::dictionary({{"groupId", group}, {"uid", "10002"}})},
        {&IMAddressBook::updateCreator, "POST", "/addressBook/updateCreator",
         Value::dictionary({{"groupId", group}, {"creator", "10002"}})},
        // No longer the creator: the service refuses, and its answer still reaches success unchanged.
        {&IMAddressBook::dropGroup, "POST", "/addressBook/deleteGroup",
         Value::dictionary({{"groupId", group}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Drops the requests of the case before, so the count below belongs to this call alone.
        demo().clearRequests();
        auto answer = call(c.which, c.params);
        EXPECT_TRUE(answer.succeeded);
        const auto sent = addressBookRequests();
        // A repeated attempt would show as a second request. The assertion also has to stop the
        // test, since front() needs an entry.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent.front().method, c.method);
        EXPECT_EQ(sent.front().path, c.path);
        // The role comes from the setElementField case and the topic from the setGroupBody case,
        // both earlier in the table.
        if (std::string(c.path) == "/addressBook/queryForward") {
            EXPECT_EQ(answer.value["data"]["elements"][0]["fields"]["role"].stringValue(), "组长");
            EXPECT_EQ(answer.value["data"]["fields"]["topic"].stringValue(), "函数");
        }
        // The addIndex case has put the group under 10002 by now, and the later deleteIndex case
        // has not yet run.
        if (std::string(c.path) == "/addressBook/queryIndex") {
            EXPECT_EQ(answer.value["data"][0].stringValue(), group);
        }
        // Success means that an answer arrived, not that the service agreed: the refusal is the
        // code 0 inside the answer.
        if (std::string(c.path) == "/addressBook/deleteGroup") {
            EXPECT_EQ(answer.value["code"].intValue(), 0);
        }
    }
}

// Each fault lasts for a set number of requests, so the log shows how many attempts were made: two
// faults leave the third attempt to succeed, three use up all attempts.
TEST_F(AddressBookTest, ThreeAttemptsThenARefreshAndTheFailure) {
    ASSERT_TRUE(connect());
    const Value params = Value::dictionary({{"uid", "10001"}});
    const std::string path = "/addressBook/queryIndex";
    struct Case {
        const char* name;
        std::function<void(DemoServer::Fault&)> fault;
        bool succeeds;
        std::size_t attempts;
    } cases[] = {
        {"fails twice, then answers",
         [](DemoServer::Fault& f) {
             f.httpStatus = 503;
             f.times = 2;
         },
         true, 3},
        {"answers that are not JSON, twice",
         [](DemoServer::Fault& f) {
             // Status and transport are fine here; an answer that cannot be parsed must count as a
             // failed attempt too.
             f.malformedJSON = true;
             f.times = 2;
         },
         true, 3},
        {"fails three times",
         [](DemoServer::Fault& f) {
             // A fourth attempt would get past the fault and succeed, so this case also pins the
             // upper limit of three.
             f.httpStatus = 500;
             f.times = 3;
         },
         false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fault left from the case before would add to this one's count, so faults go before the
        // new one is set.
        demo().clearFaults();
        DemoServer::Fault fault;
        c.fault(fault);
        demo().setFault(path, fault);
        demo().clearRequests();
        auto answer = call(&IMAddressBook::queryGroupsByUid, params);
        EXPECT_EQ(answer.succeeded, c.succeeds);
        EXPECT_EQ(logged("GET", path), c.attempts);
        if (c.succeeds) {
            EXPECT_EQ(logged("GET", "/nameservice/getAddrByName"), 0u);  // no refresh
        } else {
            EXPECT_EQ(answer.code, -6);
            EXPECT_FALSE(answer.text.empty());
            // The refresh may still be under way when the failure is reported, so its lookups are
            // waited for and not counted at once.
            ASSERT_TRUE(waitFor([&] { return logged("GET", "/nameservice/getAddrByName") >= 2; }));
        }
    }
}

// No connect() here, unlike in the tests above: the link has never been up.
TEST_F(AddressBookTest, NothingIsSentWhileTheLinkIsDown) {
    demo().clearRequests();
    long code = 0;
    std::string text;
    // The blocks may capture locals by reference because the failure is expected before buildGroup
    // returns; the checks below therefore read code and text without waiting.
    client_->addressBook().buildGroup(
        Value::dictionary({{"groupName", "x"}}),
        [](const Value&) { ADD_FAILURE() << "no success while down"; },
        [&](long c, const std::string& t) {
            code = c;
            text = t;
        });
    EXPECT_EQ(code, -5);  // at once, on the caller's thread
    EXPECT_EQ(text, "network is lost");
    EXPECT_TRUE(demo().requests().empty());
}

}  // namespace
