// The service's own picture addresses across runs on different ports: kept by path, answered on the port
// the service listens on now, so that an avatar and a note's picture stored in one run load in the next.

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "DemoAnalysisData.h"
#include "DemoDatabase.h"
#include "DemoPasswords.h"
#include "DemoPictureAddress.h"
#include "DemoServer.h"
#include "DemoServiceFixture.h"
#include "SignedInDemoFixture.h"

namespace {

using nlohmann::json;

TEST(DemoPictureAddress, OnlyTheServicesOwnPicturesOnALoopbackHostAreRewritten) {
    const std::string now = "http://127.0.0.1:5000";
    struct Case {
        const char* stored;
        const char* answered;  // on `now`
    };
    const std::vector<Case> cases = {
        // Its own pictures, kept by path or as an earlier run's full address.
        {"/avatar/9F1C", "http://127.0.0.1:5000/avatar/9F1C"},
        {"http://127.0.0.1:41234/avatar/9F1C", "http://127.0.0.1:5000/avatar/9F1C"},
        {"http://localhost:8/avatar/9F1C@base@tag=imgScale&w=100",
         "http://127.0.0.1:5000/avatar/9F1C@base@tag=imgScale&w=100"},
        {"http://127.0.0.1/avatar/9F1C", "http://127.0.0.1:5000/avatar/9F1C"},
        // Ports with the first and the last digit: every digit 0 to 9 is one of a port's.
        {"http://127.0.0.1:49152/avatar/9F1C", "http://127.0.0.1:5000/avatar/9F1C"},
        {"http://localhost:9/pic/note/1.png", "http://127.0.0.1:5000/pic/note/1.png"},
        {"http://127.0.0.1:30000/avatar/9F1C", "http://127.0.0.1:5000/avatar/9F1C"},
        {"http://127.0.0.1:65535/nameservice/downloadImage?attachmentId=A1",
         "http://127.0.0.1:5000/nameservice/downloadImage?attachmentId=A1"},
        {"http://127.0.0.1:41234/nameservice/downloadImage?attachmentId=A1",
         "http://127.0.0.1:5000/nameservice/downloadImage?attachmentId=A1"},
        {"http://127.0.0.1:41234/pic/note/1.png", "http://127.0.0.1:5000/pic/note/1.png"},
        // Another host, or one that only starts like a loopback host.
        {"http://cdn.example.com/avatar/9F1C", "http://cdn.example.com/avatar/9F1C"},
        {"http://127.0.0.1.example.com/avatar/9F1C", "http://127.0.0.1.example.com/avatar/9F1C"},
        {"http://localhost@example.com/avatar/9F1C", "http://localhost@example.com/avatar/9F1C"},
        {"http://127.0.0.1:123456/avatar/9F1C", "http://127.0.0.1:123456/avatar/9F1C"},
        {"http://127.0.0.1:/avatar/9F1C", "http://127.0.0.1:/avatar/9F1C"},
        {"https://127.0.0.1:41234/avatar/9F1C", "https://127.0.0.1:41234/avatar/9F1C"},
        // The service's other paths, and picture paths that name nothing.
        {"http://127.0.0.1:41234/v1/user-center/account-info",
         "http://127.0.0.1:41234/v1/user-center/account-info"},
        {"http://127.0.0.1:41234/avatar/", "http://127.0.0.1:41234/avatar/"},
        {"/avatar/", "/avatar/"},
        {"/avatarX/1", "/avatarX/1"},
        {"", ""},
        {"not an address", "not an address"},
    };
    for (const auto& c : cases) {
        const std::string kept = DemoPictureAddress::kept(c.stored);
        EXPECT_EQ(DemoPictureAddress::answered(c.stored, now), c.answered) << c.stored;
        EXPECT_EQ(DemoPictureAddress::answered(kept, now), c.answered) << "kept as " << kept;
    }
}

class DemoPicturesAcrossRunsTest : public SignedInDemoFixture {
protected:
    json get(const std::string& path, const httplib::Params& params = {}) {
        auto result = client().Get(path, params, httplib::Headers{{"Cookie", cookie_}});
        EXPECT_TRUE(result) << path;
        if (!result) return nullptr;
        EXPECT_EQ(result->status, 200) << path;
        return json::parse(result->body, nullptr, false);
    }

    json send(const std::string& method, const std::string& path, const httplib::Params& params) {
        auto c = client();
        const httplib::Headers headers{{"Cookie", cookie_}};
        json body = json::object();
        for (const auto& [name, value] : params) body[name] = value;
        // The app's own client sends PATCH with a JSON body, the framework POST as a form.
        auto result = method == "PATCH" ? c.Patch(path, headers, body.dump(), "application/json")
                                        : c.Post(path, headers, params);
        EXPECT_TRUE(result) << path;
        if (!result) return nullptr;
        return json::parse(result->body, nullptr, false);
    }

    // Stores a picture in the object store as the app does: a signature from the name service, then the PUT.
    void upload(const std::string& key, const std::string& bytes) {
        json data = get("/nameservice/getAddrByName", {{"name", "KSCloudUpload"}})["data"];
        ASSERT_TRUE(data.is_object());
        auto stored =
            client().Put("/objectstore/" + key,
                         httplib::Headers{{"Host", "quillon.localhost:" + std::to_string(demo().httpPort())},
                                          {"Date", data["signDate"].get<std::string>()},
                                          {"Authorization", data["signature"].get<std::string>()}},
                         bytes, "application/octet-stream");
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->status, 200);
    }

    // A new run of the service on the same data file, listening on another port than this one.
    void restartOnAnotherPort() {
        const int before = demo().httpPort();
        for (int attempt = 0; attempt < 5 && demo().httpPort() == before; ++attempt) restartDemo();
        ASSERT_NE(demo().httpPort(), before);
    }

    std::string avatarAnswered() {
        json info = get("/mapi/v1/user-center/account-info");
        EXPECT_EQ(info["code"], 0);
        return info["data"]["avatar"].is_string() ? info["data"]["avatar"].get<std::string>() : "";
    }

    json notePictures() {
        return get("/v1/analysis/question",
                   {{"paperId", "P-E3-数学"},
                    {"questionId", DemoAnalysisData::notedQuestionId}})["data"]["notePics"];
    }

    // The bytes an absolute address answers to the signed-in student (the paper pictures are the account's
    // own), fetched from the service this test runs.
    std::string fetch(const std::string& address) {
        const std::string base = demo().baseURL();
        EXPECT_EQ(address.rfind(base + "/", 0), 0u) << address << " is not on " << base;
        if (address.rfind(base + "/", 0) != 0) return "";
        auto result = client().Get(address.substr(base.size()), httplib::Headers{{"Cookie", cookie_}});
        EXPECT_TRUE(result) << address;
        if (!result) return "";
        EXPECT_EQ(result->status, 200) << address;
        return result->body;
    }
};

TEST_F(DemoPicturesAcrossRunsTest, AnAvatarAndANotePictureStoredInOneRunLoadInTheNext) {
    const std::string avatar("\xFF\xD8\xFF\xE0 the avatar", 15);
    const std::string photo = "\x89PNG\r\n\x1A\n the note's photo";
    upload("AVATAR-1", avatar);
    upload("PHOTO-1", photo);
    const std::string base = demo().baseURL();
    // The addresses the app makes: its avatar store's and its shared-image download's, on this run's port.
    const std::string avatarAddress = base + "/avatar/AVATAR-1";
    ASSERT_EQ(
        send("PATCH", "/v1/user-center/public-info", {{"avatar", avatarAddress}})["data"]["updatedAvatar"],
        avatarAddress);
    ASSERT_EQ(send("POST", "/mapi/v1/wrong-info/note",
                   {{"questionId", DemoAnalysisData::notedQuestionId},
                    {"pictures",
                     base + "/nameservice/downloadImage?attachmentId=PHOTO-1," + base + "/pic/note/1.png"},
                    {"text", "照片"}})["code"],
              0);

    restartOnAnotherPort();
    const std::string now = demo().baseURL();
    const std::string answeredAvatar = avatarAnswered();
    EXPECT_EQ(answeredAvatar, now + "/avatar/AVATAR-1");
    EXPECT_EQ(fetch(answeredAvatar), avatar);
    EXPECT_EQ(fetch(answeredAvatar + "@base@tag=imgScale&w=100"), avatar)
        << "the scaled address the app loads";
    json pictures = notePictures();
    ASSERT_EQ(pictures.size(), 2u) << pictures.dump();
    EXPECT_EQ(pictures[0], now + "/nameservice/downloadImage?attachmentId=PHOTO-1");
    EXPECT_EQ(fetch(pictures[0].get<std::string>()), photo);
    // The seeded picture the note kept is still the account's own on the new port.
    EXPECT_EQ(pictures[1], now + "/pic/note/1.png");
    EXPECT_EQ(fetch(pictures[1].get<std::string>()).rfind("\x89PNG", 0), 0u);
}

// Rows written before addresses were kept by path hold an earlier run's full addresses: they load too,
// while addresses of other hosts are answered as they were stored.
TEST_F(DemoPicturesAcrossRunsTest, FullAddressesOfAnEarlierRunAreAnsweredOnTheCurrentPort) {
    const std::string avatar("\xFF\xD8\xFF\xE0 old avatar", 15);
    const std::string photo = "\xFF\xD8\xFF\xE0 old photo";
    upload("OLD-AVATAR", avatar);
    upload("OLD-PHOTO", photo);
    auto& database = demo().database();
    database.execute("UPDATE account SET avatar = ? WHERE id = ?",
                     {std::string("http://127.0.0.1:41001/avatar/OLD-AVATAR"), std::string("10001")});
    const json stored = {"http://localhost:41002/nameservice/downloadImage?attachmentId=OLD-PHOTO",
                         "http://127.0.0.1:41003/pic/note/1.png", "http://cdn.example.com/kept.png"};
    database.execute("UPDATE wrong_note SET pictures = ? WHERE account_id = ? AND question_id = ?",
                     {stored.dump(), std::string("10001"), std::string(DemoAnalysisData::notedQuestionId)});

    const std::string now = demo().baseURL();
    EXPECT_EQ(fetch(avatarAnswered()), avatar);
    json pictures = notePictures();
    ASSERT_EQ(pictures.size(), 3u) << pictures.dump();
    EXPECT_EQ(fetch(pictures[0].get<std::string>()), photo);
    EXPECT_EQ(fetch(pictures[1].get<std::string>()).rfind("\x89PNG", 0), 0u);
    EXPECT_EQ(pictures[2], "http://cdn.example.com/kept.png");
    // The avatar kept as "/<id>" by an app without an avatar store address still names the avatar store.
    database.execute("UPDATE account SET avatar = ? WHERE id = ?",
                     {std::string("/OLD-AVATAR"), std::string("10001")});
    EXPECT_EQ(avatarAnswered(), now + "/avatar/OLD-AVATAR");
}

}  // namespace
