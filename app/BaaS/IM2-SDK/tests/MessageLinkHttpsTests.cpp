// The link's HTTP side over https: with an https base the name service and the message box are asked
// over TLS, and only a server whose certificate chains to a trusted authority is heard at all.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <future>

#include "DemoCertificates.h"
#include "IMServerCommunicator.h"
#include "MsgboxPbmsg.pb.h"
#include "NSFileManager.h"
#include "NSUserDefaults.h"
#include "ZBEnvManager.h"

namespace {

// An https name service and message box on loopback: the box is itself, the sync answers one message.
class HttpsBox {
public:
    explicit HttpsBox(const DemoCertificates& certificates)
        : server_(certificates.certificateFile.c_str(), certificates.privateKeyFile.c_str()) {
        server_.Get("/nameservice/getAddrByName",
                    [this](const httplib::Request& request, httplib::Response& out) {
                        ++hits_;
                        const std::string name = request.get_param_value("name");
                        const std::string data = name == "CMSlave" ? "127.0.0.1:9" : baseURL();
                        out.set_content(R"({"code":1,"data":")" + data + R"("})", "application/json");
                    });
        server_.Post("/msg_box/syncMsgPb", [this](const httplib::Request&, httplib::Response& out) {
            ++hits_;
            SyncMsgResponse answer;
            answer.set_code(1);
            answer.set_msg("ok");
            MsgData* message = answer.add_data();
            message->set_msgid("over-https");
            message->set_msgcontent("{}");
            message->set_version("41");
            message->set_status("0");
            out.set_content(answer.SerializeAsString(), "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Bound and listening already: connections wait in the backlog until the loop runs.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~HttpsBox() {
        server_.stop();
        thread_.join();
    }
    std::string baseURL() const { return "https://127.0.0.1:" + std::to_string(port_); }
    int hits() const { return hits_; }

private:
    httplib::SSLServer server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> hits_{0};
};

class MessageLinkHttpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillon-https-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        AppContainer::setRoot(folder_ + "/home");
        certificates_ = DemoCertificates::make(folder_);
        ASSERT_TRUE(certificates_.valid());
        box_ = std::make_unique<HttpsBox>(certificates_);
        auto& env = ZBEnvManager::sharedInstance();
        env.resetToDefaults();
        env.setProductionHosts({box_->baseURL(), box_->baseURL(), box_->baseURL()});
        env.setEnvironmentParams();
        client_ = IMServerCommunicator::create();
        client_->setUser("王小明", "10001", "device-1");
        client_->nameService().setNameServiceUrl(box_->baseURL());
    }
    void TearDown() override {
        client_.reset();
        box_.reset();
        ZBEnvManager::sharedInstance().resetToDefaults();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The blocking calls run off the main thread, as the link runs them.
    template <class F>
    auto offMain(F body) {
        return std::async(std::launch::async, body).get();
    }

    std::string folder_;
    DemoCertificates certificates_;
    std::unique_ptr<HttpsBox> box_;
    std::shared_ptr<IMServerCommunicator> client_;
};

TEST_F(MessageLinkHttpsTest, NameServiceAndBoxAreAskedOverVerifiedTLS) {
    // Not trusted: the handshake fails before any request is read; nothing is cached or synced.
    offMain([&] { client_->nameService().refreshUrls(); });
    EXPECT_EQ(client_->nameService().msgBoxUrl(), "");
    EXPECT_EQ(box_->hits(), 0);
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults().dataForKey(IMNameService::cacheKey));

    ZBEnvManager::sharedInstance().setMessageLinkCAFile(certificates_.authorityFile);
    ZBEnvManager::sharedInstance().setEnvironmentParams();
    offMain([&] { client_->nameService().refreshUrls(); });
    EXPECT_EQ(client_->nameService().msgBoxUrl(), box_->baseURL());
    EXPECT_EQ(client_->nameService().addressbookUrl(), box_->baseURL());
    auto messages = offMain([&] { return client_->messageBox().pullMessage(std::nullopt); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].msgId, "over-https");
    EXPECT_EQ(client_->messageBox().version(), "41");
}

}  // namespace
