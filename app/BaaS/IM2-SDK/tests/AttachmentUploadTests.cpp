// The attachment upload of the message link against the demo service's name service and object store.
#include <gtest/gtest.h>

#include <future>

#include "DemoServiceFixture.h"
#include "IMServerCommunicator.h"
#include "KSManager.h"
#include "NSHTTPCookieStorage.h"
#include "NSURLConnection.h"
#include "ZBEnvManager.h"

namespace {

// Drives an upload through the real client calls and checks what the server kept. The fixture
// points the client at one demo server and plants a session cookie, upload() turns the pair of
// callbacks into a blocking Report, and stored() reads the object back over HTTP so that its bytes
// can be compared. Faults set on the demo turn single steps of that path into failures. The last
// test needs no server: it checks key encoding, the object URL and the extraction of the signing
// data by themselves.
struct Report {
    bool succeeded = false;
    long code = 0;
    std::string text;  // the id on success, the message on failure
};

class AttachmentUploadTest : public DemoServiceFixture {
protected:
    void SetUp() override {
        DemoServiceFixture::SetUp();
        // Both host sets get the demo's address in all three places, so the tests do not depend on
        // which set is in force.
        ZBEnvManager::Hosts hosts{demo().baseURL(), demo().baseURL(), demo().baseURL()};
        ZBEnvManager::sharedInstance().setProductionHosts(hosts);
        ZBEnvManager::sharedInstance().setTestHosts(hosts);
        ZBEnvManager::sharedInstance().setEnvironmentParams();
        // The name service signs uploads for a signed-in user: the app's session cookie is in the shared
        // store, as after a sign-in.
        NSHTTPCookieStorage::sharedHTTPCookieStorage().setCookiesFromResponseHeaderFields(
            {{"Set-Cookie", signedInSetCookie()}}, demo().baseURL());
    }

    Report upload(const std::string& id, const Bytes& data) {
        // Shared, because both callbacks need the promise and std::function requires copyable
        // captures. Whichever callback runs fulfils it; a second report would throw from
        // set_value().
        auto promise = std::make_shared<std::promise<Report>>();
        auto future = promise->get_future();
        IMServerCommunicator::sharedInstance().attachments().postAttachment(
            id, data,
            [promise](const std::string& answered) {
                promise->set_value({true, 0, answered});
            },
            [promise](long code, const std::string& message) {
                promise->set_value({false, code, message});
            });
        EXPECT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        return future.get();
    }

    std::string stored(const std::string& id) {
        const std::string url = demo().baseURL() + "/nameservice/downloadImage?attachmentId=" + id;
        return std::async(std::launch::async,
                          [url] {
                              NSHTTPURLResponse response;
                              NSError error;
                              auto bytes = NSURLConnection::sendSynchronousRequest(NSURLRequest(url),
                                                                                   &response, &error);
                              // No body or another status becomes a marker text, so the caller's
                              // comparison fails with a readable value instead of dereferencing
                              // nothing.
                              if (!bytes || response.statusCode() != 200) return std::string("<missing>");
                              return std::string(bytes->begin(), bytes->end());
                          })
            .get();
    }
};

TEST_F(AttachmentUploadTest, StoresTheBytesUnderTheId) {
    // The zero byte in the middle matters: handling the data as a C string would cut it to three
    // bytes. The comparison below builds its string from iterators and so covers all seven.
    Bytes bytes = {0xFF, 0xD8, 0xFF, 0x00, 'j', 'p', 'g'};
    Report report = upload("E621E1F8-C36C-495A-93FC-0C247A3E6E5F", bytes);
    ASSERT_TRUE(report.succeeded) << report.text;
    EXPECT_EQ(report.text, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(stored(report.text), std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(IMServerCommunicator::sharedInstance().nameService().nameServiceUrl(), demo().baseURL());
}

TEST_F(AttachmentUploadTest, FailuresReportOnceWithTheirTexts) {
    // An unusable name-service answer sends no PUT.
    DemoServer::Fault notOne;
    notOne.envelopeCode = 0;
    demo().setFault("/nameservice/getAddrByName", notOne);
    // Empties the request log, so that the loop below judges this upload's requests alone.
    demo().clearRequests();
    Report report = upload("A", {1});
    EXPECT_FALSE(report.succeeded);
    EXPECT_EQ(report.code, -6);
    EXPECT_EQ(report.text, "invalid response from nameservice");
    for (const auto& request : demo().requests()) EXPECT_NE(request.method, "PUT");
    // With this fault still set, the next upload would stop at the name service and never reach
    // the store; the code would be -6 again, but with the other text.
    demo().clearFaults();

    // Any status but 200 from the store is a failed upload.
    DemoServer::Fault created;
    created.httpStatus = 201;
    demo().setFault("/objectstore/B", created);
    report = upload("B", {1});
    EXPECT_EQ(report.code, -6);
    EXPECT_EQ(report.text, "fail to upload normal image");

    report = upload("", {1});
    EXPECT_EQ(report.text, "invalid attachment");
    report = upload("C", {});
    EXPECT_EQ(report.text, "invalid attachment");
}

TEST(KSManagerTest, SignedRequestAndEncoding) {
    // The space becomes "+", the slash "%2F", and the two UTF-8 bytes of "é" are escaped one by
    // one; "-._~" stay as they are.
    EXPECT_EQ(KSManager::URLEncodedString("a b/\xC3\xA9-._~"), "a+b%2F%C3%A9-._~");
    Value reply = Value::dictionary(
        {{"code", 1},
         {"data", Value::dictionary(
                      {{"signDate", "D"}, {"bucket", "b k"}, {"signature", "S"}, {"ksaddr", "h:1/p"}})}});
    auto meta = IMAttachments::extractMetaDataForKs(reply);
    ASSERT_TRUE(meta);
    EXPECT_EQ((*meta)["Authorization"].stringValue(), "S");
    // The encoded bucket goes in front of the host part of ksaddr: "b k" and "h:1/p" give
    // "b+k.h:1/p". The slash of the key is escaped, so "x/y" stays one path segment.
    EXPECT_EQ(KSManager::objectURL("x/y", *meta), "http://b+k.h:1/p/x%2Fy");

    Value missing = reply;
    Value data = reply["data"];
    data.erase("ksaddr");
    missing.set("data", data);
    // Without ksaddr there is no host to build an object URL from, so the whole extraction yields
    // nothing rather than partial data.
    EXPECT_FALSE(IMAttachments::extractMetaDataForKs(missing));
    Value codeZero = reply;
    codeZero.set("code", 0);
    EXPECT_FALSE(IMAttachments::extractMetaDataForKs(codeZero));
    EXPECT_FALSE(IMAttachments::extractMetaDataForKs(std::nullopt));
}

}  // namespace
