// The attachment download against the demo service's name service and object store: the object comes
// back with its image suffix on the URL, failures report once and leave no file, a hostile key stays in
// the download folder, and the app's own signed download is accepted with the configured key pair only.
#include <gtest/gtest.h>

#include "DemoLinkFixture.h"
#include "DemoObjectStoreRoutes.h"
#include "KSManager.h"
#include "NSNotificationCenter.h"

namespace {

// The pair goes to the demo store in demoOptions and to the client's settings in the self-signed
// test. A signature is accepted when both sides hold the same pair.
constexpr const char* appKeyId = "QUILLONAPPDOWNLOAD01";
constexpr const char* appSecret = "d3m0S3cretForTheAppsOwnDownload000000000";

// The result of one download. There is no success flag: a failure shows in text, and in code too
// when it came through downloadAttachment, while KSManager's own failure block brings a text
// alone.
struct Outcome {
    bool done = false;
    Bytes bytes;
    long code = 0;
    std::string text;
};

class AttachmentDownloadTest : public DemoLinkFixture {
protected:
    // Keeps the fixture's options and adds the key pair that the self-signed download needs.
    DemoServer::Options demoOptions() override {
        auto options = DemoLinkFixture::demoOptions();
        options.objectStoreAccessKeyId = appKeyId;
        options.objectStoreSecretAccessKey = appSecret;
        return options;
    }
    // The link comes up before each test because attachment calls are refused with -5 while it is
    // down. The observer is registered under this, which TearDown uses to remove it.
    void SetUp() override {
        DemoLinkFixture::SetUp();
        ASSERT_TRUE(connect());
        NSNotificationCenter::defaultCenter().addObserver(
            this, IM2_DOWNLOAD_DONE_NOTIFICATION, [this](const NSNotification& note) {
                donePaths_.push_back(note.userInfo["filePath"].stringValue());
            });
    }
    // The observer goes first: its block writes to donePaths_, which must not be reached once the
    // fixture is gone.
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(this);
        DemoLinkFixture::TearDown();
    }
    // Stores an object and waits for the answer. done tells the outcomes apart, 1 for success and
    // 2 for failure, so a refused upload ends the wait at once and fails on the second assertion,
    // not by running out of time.
    void upload(const std::string& id, const std::string& bytes) {
        std::atomic<int> done{0};
        client_->attachments().postAttachment(
            id, Bytes(bytes.begin(), bytes.end()), [&](const std::string&) { done = 1; },
            [&](long, const std::string&) { done = 2; });
        ASSERT_TRUE(waitFor([&] { return done != 0; }));
        ASSERT_EQ(done, 1);
    }
    // Downloads through the name service and the store, then returns a copy of the result. The
    // blocks share the record, so a late one cannot write to a dead local.
    Outcome download(const std::string& id, const Value& extraArgs = Value()) {
        auto outcome = std::make_shared<Outcome>();
        client_->attachments().downloadAttachment(
            id, extraArgs,
            [outcome](const Bytes& bytes) {
                outcome->done = true;
                outcome->bytes = bytes;
            },
            [outcome](long code, const std::string& text) {
                outcome->done = true;
                outcome->code = code;
                outcome->text = text;
            });
        EXPECT_TRUE(waitFor([&] { return outcome->done; }));
        return *outcome;
    }
    // Lists bare file names, so a full path is getTempDir(), which ends in a slash, followed by
    // the name.
    static std::vector<std::string> downloadFolder() {
        return NSFileManager::defaultManager().contentsOfDirectoryAtPath(KSManager::getTempDir());
    }
    std::vector<std::string> donePaths_;
};

TEST_F(AttachmentDownloadTest, BringsTheObjectBackWithItsImageSuffix) {
    upload("pic-1", "picture bytes");
    demo().clearRequests();
    auto outcome = download("pic-1", Value::dictionary({{"w", 100}}));
    EXPECT_EQ(std::string(outcome.bytes.begin(), outcome.bytes.end()), "picture bytes");
    // {"w": 100} turns into "@base@tag=imgScale&w=100" directly behind the key, and the object is
    // fetched once.
    EXPECT_EQ(logged("GET", "/objectstore/pic-1@base@tag=imgScale&w=100"), 1u);
    // Named by a new UUID in the download folder, announced once.
    ASSERT_EQ(downloadFolder().size(), 1u);
    EXPECT_NE(downloadFolder().front(), "pic-1");
    ASSERT_EQ(donePaths_.size(), 1u);
    EXPECT_EQ(donePaths_.front(), KSManager::getTempDir() + downloadFolder().front());

    // Null and an empty dictionary both add nothing, so the plain object is asked for.
    EXPECT_EQ(IMAttachments::composeExtraArgs(Value()), "");
    EXPECT_EQ(IMAttachments::composeExtraArgs(Value::emptyDictionary()), "");
    // A number and a text are both accepted as values. The blank turns into %20 here, unlike
    // KSManager::URLEncodedString, which writes "+".
    EXPECT_EQ(IMAttachments::composeExtraArgs(Value::dictionary({{"h", 20}, {"w", "1 0"}})),
              "@base@tag=imgScale&h=20&w=1%200");
}

// Walks through failures at both stages, the name service and the store. All share the code -6, so
// the text is what tells the stages apart.
TEST_F(AttachmentDownloadTest, FailuresReportOnceAndLeaveNoFile) {
    upload("doc-1", std::string(4096, 'd'));
    struct Case {
        const char* name;
        const char* id;
        const char* faultPath;
        std::function<void(DemoServer::Fault&)> fault;
        std::string text;
    } cases[] = {
        {"name service says no", "doc-1", "/nameservice/getAddrByName",
         [](DemoServer::Fault& f) { f.envelopeCode = 0; }, "invalid response from nameservice"},
        {"name service not JSON", "doc-1", "/nameservice/getAddrByName",
         [](DemoServer::Fault& f) { f.malformedJSON = true; }, "invalid response from nameservice"},
        {"no such object (404)", "missing", "", nullptr, KSManager::downloadFailedText},
        {"store error page", "doc-1", "/objectstore/doc-1", [](DemoServer::Fault& f) { f.httpStatus = 500; },
         KSManager::downloadFailedText},
        {"body cut off", "doc-1", "/objectstore/doc-1", [](DemoServer::Fault& f) { f.closeMidBody = true; },
         KSManager::downloadFailedText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        demo().clearFaults();
        // The missing object needs no fault: its null function tests false, and the store's own
        // 404 is what fails the download.
        if (c.fault) {
            DemoServer::Fault fault;
            c.fault(fault);
            demo().setFault(c.faultPath, fault);
        }
        auto outcome = download(c.id);
        EXPECT_EQ(outcome.code, -6);
        EXPECT_EQ(outcome.text, c.text);
        // Checked in each round, so a leftover file is reported under the case that made it,
        // including the cut-off body, where part of the data had already arrived.
        EXPECT_TRUE(downloadFolder().empty());
    }
    // The notification belongs to success alone, so none of the five failures may have posted it.
    EXPECT_TRUE(donePaths_.empty());
}

TEST_F(AttachmentDownloadTest, NothingIsSentWhileTheLinkIsDown) {
    client_->disconnectSocket();
    // SetUp brought the link up, so the test waits for idle before it clears the log; requests
    // from the time before must not count.
    ASSERT_TRUE(waitFor([&] { return client_->connectState() == IMConnectStateIdle; }));
    demo().clearRequests();
    long code = 0;
    std::string text;
    // The local variables are captured by reference and read straight after the call, with no wait
    // between.
    client_->attachments().downloadAttachment(
        "pic-1", Value(), [](const Bytes&) { ADD_FAILURE() << "no success while down"; },
        [&](long c, const std::string& t) {
            code = c;
            text = t;
        });
    // Told at once, on the caller's thread.
    EXPECT_EQ(code, -5);
    EXPECT_EQ(text, "network is lost");
    EXPECT_TRUE(demo().requests().empty());
}

TEST_F(AttachmentDownloadTest, AKeyWithSlashesOrDotsStaysInTheDownloadFolder) {
    const std::string key = "../../escape/x";
    upload(key, "kept inside");
    auto outcome = download(key);
    EXPECT_EQ(std::string(outcome.bytes.begin(), outcome.bytes.end()), "kept inside");
    ASSERT_EQ(downloadFolder().size(), 1u);
    EXPECT_EQ(downloadFolder().front().find('/'), std::string::npos);
    // Joined to <Documents>/testImageDownloadPath/, the key would climb over both folders and end
    // at escape/x beside Documents, which is where this check looks.
    EXPECT_FALSE(
        NSFileManager::defaultManager().fileExistsAtPath(AppContainer::documentsPath() + "/../escape"));
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(container_ + "/escape"));
}

TEST_F(AttachmentDownloadTest, SelfSignedDownloadSignsAsTheStoreExpects) {
    // The signing text, the date form and the signature (HMAC-SHA1 of RFC 2202's second case, in Base64).
    EXPECT_EQ(KSManager::stringToSign("GET", "D", "/b/k"), "GET\n\napplication/octet-stream\nD\n/b/k");
    // The day has no leading zero while hour, minute and second do. The date is part of the signed
    // text, so its form matters to the signature.
    EXPECT_EQ(KSManager::strDateWithDate(1709625789, "GMT"), "Tue, 5 Mar 2024 08:03:09 GMT");
    EXPECT_EQ(KSManager::hexEncode("Jefe", "what do ya want for nothing?"), "7/zfauXrL6LSdBbV8YTfnCWafHk=");
    // Equal input must give an equal signature, as HMAC has no random part.
    EXPECT_EQ(KSManager::constructSignature("GET", "D", "/b/k", "ID", "Jefe"),
              KSManager::constructSignature("GET", "D", "/b/k", "ID", "Jefe"));
    EXPECT_EQ(KSManager::constructSignature("GET", "D", "/b/k", "ID", "Jefe").rfind("KSS ID:", 0), 0u);

    upload("own/../key", "own bytes");
    // Runs the self-signed download with the given secret. The other three settings stay the same
    // between calls, so the secret alone decides whether the store accepts the request.
    auto selfSigned = [&](const std::string& secret) {
        ZBEnvManager::sharedInstance().applySettings(Value::dictionary(
            {{"clients", Value::dictionary(
                             {{"objectStoreAccessKeyId", appKeyId},
                              {"objectStoreSecretAccessKey", secret},
                              {"objectStoreDownloadBucket", DemoObjectStoreRoutes::bucket},
                              {"objectStoreDownloadHost", DemoObjectStoreRoutes::storeAddress(demo())}})}}));
        auto outcome = std::make_shared<Outcome>();
        KSManager::sharedInstance().getFromKs(
            "own/../key",
            [outcome](const std::string& path) {
                outcome->done = true;
                auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
                // A file that cannot be read leaves bytes empty, and the comparison with the
                // expected content then fails.
                if (bytes) outcome->bytes = *bytes;
            },
            [outcome](const std::string& text) {
                outcome->done = true;
                outcome->text = text;
            });
        EXPECT_TRUE(waitFor([&] { return outcome->done; }));
        return *outcome;
    };
    // The upload above must not be among the requests examined below.
    demo().clearRequests();
    auto accepted = selfSigned(appSecret);
    EXPECT_EQ(std::string(accepted.bytes.begin(), accepted.bytes.end()), "own bytes") << accepted.text;
    // The upload's POST may be logged only after its answer went out, so after the clearing above.
    auto requests = demo().requests();
    std::erase_if(requests, [](const auto& logged) { return logged.method != "GET"; });
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests.front();
    const std::string suffix = KSManager::selfSignedSuffix;
    EXPECT_EQ(request.path.rfind("/objectstore/own", 0), 0u) << request.path;
    EXPECT_EQ(request.path.substr(request.path.size() - suffix.size()), suffix);
    // The range asks for the whole object from its first byte; a store may answer that with 206,
    // which KSManager accepts like 200.
    EXPECT_EQ(request.headers.at("Range"), "bytes=0-");
    // The folder holds the object under a UUID name, and no temporary file.
    ASSERT_EQ(downloadFolder().size(), 1u);

    // Same key id, bucket, host and object, but another secret: the store computes a different
    // signature and refuses.
    auto refused = selfSigned("angrobe8nvwtgr2erbl4dlk4ypnpz4cruw8kqu1z");
    EXPECT_EQ(refused.text, KSManager::downloadFailedText);
    // The one file is from the accepted download; the refused one added nothing.
    EXPECT_EQ(downloadFolder().size(), 1u);
}

}  // namespace
