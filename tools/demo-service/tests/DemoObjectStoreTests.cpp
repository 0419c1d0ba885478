// The name service's store signatures and the signed object store, through a real HTTP client.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "DemoObjectStoreRoutes.h"
#include "DemoPasswords.h"
#include "DemoServer.h"
#include "DemoServiceFixture.h"
#include "SignedInDemoFixture.h"

namespace {

using nlohmann::json;

// The store's signatures are handed to signed-in users only.
class DemoObjectStoreTest : public SignedInDemoFixture {
protected:
    json lookUp(const std::string& query) {
        auto result =
            client().Get("/nameservice/getAddrByName?" + query, httplib::Headers{{"Cookie", cookie_}});
        EXPECT_TRUE(result);
        if (!result) return nullptr;
        EXPECT_EQ(result->status, 200);
        return json::parse(result->body);
    }

    // The object store is addressed as "<bucket>.<ksaddr>"; the client connects to loopback and names
    // the bucket's host in the Host header, as a resolver of "*.localhost" would.
    httplib::Headers storeHeaders(const json& data, const std::string& bucket = "") {
        std::string host = (bucket.empty() ? data["bucket"].get<std::string>() : bucket) +
                           ".localhost:" + std::to_string(demo().httpPort());
        return {{"Host", host},
                {"Date", data["signDate"].get<std::string>()},
                {"Authorization", data["signature"].get<std::string>()}};
    }

    httplib::Result put(const std::string& key, const std::string& body, const httplib::Headers& headers) {
        return client().Put("/objectstore/" + key, headers, body, "application/octet-stream");
    }
};

TEST_F(DemoObjectStoreTest, UploadSignatureLetsThePutThroughAndTheImageAddressServesTheBytes) {
    json upload = lookUp("name=KSCloudUpload");
    ASSERT_EQ(upload["code"], 1);
    const json& data = upload["data"];
    for (const char* key : {"signDate", "bucket", "signature", "ksaddr"}) {
        EXPECT_TRUE(data.contains(key) && data[key].is_string()) << key;
    }
    EXPECT_EQ(data["ksaddr"], "localhost:" + std::to_string(demo().httpPort()) + "/objectstore");
    EXPECT_EQ(data["signature"].get<std::string>().rfind("KSS ", 0), 0u);

    const std::string bytes("\xFF\xD8\xFF\xE0 jpeg body \0 with a zero", 28);
    auto stored = put("A1B2-C3", bytes, storeHeaders(data));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 200);

    auto image = client().Get("/nameservice/downloadImage?attachmentId=A1B2-C3");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    EXPECT_EQ(image->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(image->body, bytes);

    // The signed download of the same object.
    json download = lookUp("name=KSCloudDownload&attachmentId=A1B2-C3");
    ASSERT_EQ(download["code"], 1);
    auto fetched = client().Get("/objectstore/A1B2-C3", storeHeaders(download["data"]));
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->status, 200);
    EXPECT_EQ(fetched->body, bytes);

    auto missing = client().Get("/nameservice/downloadImage?attachmentId=nothing-here");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(DemoObjectStoreTest, RefusesObjectsWithoutTheHandedOutSignature) {
    json data = lookUp("name=KSCloudUpload")["data"];
    struct Case {
        const char* what;
        std::function<void(httplib::Headers&)> change;
        int status;
    };
    const std::vector<Case> cases = {
        {"no Authorization", [](httplib::Headers& h) { h.erase("Authorization"); }, 403},
        {"no Date", [](httplib::Headers& h) { h.erase("Date"); }, 403},
        {"another date",
         [](httplib::Headers& h) {
             h.erase("Date");
             h.emplace("Date", "Tue, 5 Mar 2024 08:03:09 GMT");
         },
         403},
        {"forged signature",
         [](httplib::Headers& h) {
             h.erase("Authorization");
             h.emplace("Authorization", "KSS QUILLONDEMOSTORE0001:AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
         },
         403},
    };
    for (const auto& c : cases) {
        auto headers = storeHeaders(data);
        c.change(headers);
        auto result = put("refused", "x", headers);
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(result->status, c.status) << c.what;
    }
    auto otherBucket = put("refused", "x", storeHeaders(data, "elsewhere"));
    ASSERT_TRUE(otherBucket);
    EXPECT_EQ(otherBucket->status, 404);
    EXPECT_EQ(client().Get("/nameservice/downloadImage?attachmentId=refused")->status, 404);

    // A download signature names one object only, and does not allow uploads.
    json download = lookUp("name=KSCloudDownload&attachmentId=one")["data"];
    ASSERT_EQ(put("one", "x", storeHeaders(download))->status, 403);
    ASSERT_EQ(put("two", "x", storeHeaders(data))->status, 200);
    EXPECT_EQ(client().Get("/objectstore/two", storeHeaders(download))->status, 403);
}

TEST_F(DemoObjectStoreTest, KeysNeverLeaveTheObjectFolder) {
    json data = lookUp("name=KSCloudUpload")["data"];
    // An encoded "../" is only a name: it is stored and read back under that name.
    const std::string picture = "\xFF\xD8\xFF kept";
    ASSERT_EQ(put("..%2F..%2Fescape", picture, storeHeaders(data))->status, 200);
    auto image = client().Get("/nameservice/downloadImage?attachmentId=..%2F..%2Fescape");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->body, picture);
}

// Keys are checked before they are used: a key too long for the object's file name once answered 500 after
// a failed write, and keys that cannot be a name under the bucket (absolute, with an empty name, a
// backslash, a control character) are refused rather than stored. Every route that takes a key answers
// 400 with the envelope, and nothing is written.
TEST_F(DemoObjectStoreTest, BadKeysAreRefusedWithTheEnvelopeAndNothingIsStored) {
    json data = lookUp("name=KSCloudUpload")["data"];
    const std::string picture = "\xFF\xD8\xFF kept";
    struct Case {
        const char* what;
        std::string key;  // as it goes into the path or the query, percent-encoded
    };
    const std::vector<Case> cases = {
        {"200 characters", std::string(200, 'a')},
        {"one past the longest", std::string(DemoObjectStoreRoutes::largestKey + 1, 'k')},
        {"absolute", "%2Ftmp%2Fescape"},
        {"an empty name", "a%2F%2Fescape"},
        {"a trailing slash", "escape%2F"},
        {"backslashes", "..%5C..%5Cescape"},
        {"a NUL", "escape%00.png"},
        {"a space", "es%20cape"},
        {"not ASCII", "%E7%8E%8B"},
    };
    const auto isEnvelope400 = [](const httplib::Result& result, const std::string& what) {
        ASSERT_TRUE(result) << what;
        EXPECT_EQ(result->status, 400) << what;
        json body = json::parse(result->body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body.value("code", 0) == 400 && body.contains("msg") &&
                    body.contains("data"))
            << what << ": " << result->body;
    };
    for (const auto& c : cases) {
        isEnvelope400(put(c.key, picture, storeHeaders(data)), std::string("PUT ") + c.what);
        isEnvelope400(client().Get("/objectstore/" + c.key, storeHeaders(data)),
                      std::string("GET ") + c.what);
        isEnvelope400(client().Get("/avatar/" + c.key), std::string("avatar ") + c.what);
        isEnvelope400(client().Get("/nameservice/downloadImage?attachmentId=" + c.key),
                      std::string("image ") + c.what);
        EXPECT_EQ(lookUp("name=KSCloudDownload&attachmentId=" + c.key)["code"], 0) << c.what;
    }
    // An empty key, where a route can be reached without one.
    isEnvelope400(client().Get("/objectstore/@base@w=1", storeHeaders(data)), "GET empty");
    isEnvelope400(client().Get("/avatar/@base@w=1"), "avatar empty");
    isEnvelope400(client().Get("/nameservice/downloadImage?attachmentId="), "image empty");
    isEnvelope400(client().Get("/nameservice/downloadImage"), "image without an id");

    std::error_code error;
    const auto folder = std::filesystem::path(dataPath()).parent_path();
    EXPECT_TRUE(std::filesystem::is_empty(dataPath() + ".objects", error) || error) << "nothing stored";
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escape"));

    // The longest key, with a "/" between names, is an object like any other.
    const std::string longest = std::string(DemoObjectStoreRoutes::largestKey - 4, 'z') + "/a.b";
    ASSERT_EQ(put(longest.substr(0, longest.size() - 4) + "%2Fa.b", picture, storeHeaders(data))->status,
              200);
    auto image = client().Get(
        "/nameservice/downloadImage?attachmentId=" + longest.substr(0, longest.size() - 4) + "%2Fa.b");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    EXPECT_EQ(image->body, picture);
}

TEST_F(DemoObjectStoreTest, OnlyPicturesArePublicOtherAttachmentsNeedTheirSignature) {
    json data = lookUp("name=KSCloudUpload")["data"];
    const std::string document = "%PDF-1.4 a document";
    ASSERT_EQ(put("doc-1", document, storeHeaders(data))->status, 200);
    EXPECT_EQ(client().Get("/nameservice/downloadImage?attachmentId=doc-1")->status, 404);
    auto fetched = client().Get("/objectstore/doc-1",
                                storeHeaders(lookUp("name=KSCloudDownload&attachmentId=doc-1")["data"]));
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->status, 200);
    EXPECT_EQ(fetched->body, document);

    const std::string png = "\x89PNG\r\n\x1A\n pixels";
    ASSERT_EQ(put("png-1", png, storeHeaders(data))->status, 200);
    auto image = client().Get("/nameservice/downloadImage?attachmentId=png-1");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
}

// The avatar store serves an uploaded picture to anyone, also under the address with the image-scaling
// tag that the app puts into avatar addresses; nothing else of the store shows there.
TEST_F(DemoObjectStoreTest, TheAvatarStoreServesUploadedPictures) {
    json data = lookUp("name=KSCloudUpload")["data"];
    const std::string jpeg("\xFF\xD8\xFF\xE0 avatar \0 bytes", 20);
    ASSERT_EQ(put("9F1C-AVATAR", jpeg, storeHeaders(data))->status, 200);
    ASSERT_EQ(put("doc-2", "%PDF-1.4 a document", storeHeaders(data))->status, 200);
    std::string large(DemoObjectStoreRoutes::largestAvatar + 1, 'x');
    large.replace(0, 3, "\xFF\xD8\xFF");
    ASSERT_EQ(put("too-large", large, storeHeaders(data))->status, 200);

    const std::string plainAddress = "/avatar/9F1C-AVATAR";
    const std::string base = "http://127.0.0.1:" + std::to_string(demo().httpPort());
    for (const std::string& path :
         {plainAddress, plainAddress + "@base@tag=imgScale&w=100?" + base + plainAddress}) {
        auto image = client().Get(path);  // no session
        ASSERT_TRUE(image) << path;
        EXPECT_EQ(image->status, 200) << path;
        EXPECT_EQ(image->get_header_value("Content-Type"), "image/jpeg") << path;
        EXPECT_EQ(image->body, jpeg) << path;
    }
    for (const char* path : {"/avatar/doc-2", "/avatar/nothing-here", "/avatar/too-large"}) {
        auto refused = client().Get(path);
        ASSERT_TRUE(refused) << path;
        EXPECT_EQ(refused->status, 404) << path;
    }
}

TEST_F(DemoObjectStoreTest, UnknownNamesAndMissingIdsAreRefusedByCode) {
    EXPECT_EQ(lookUp("name=NoSuchService")["code"], 0);
    EXPECT_EQ(lookUp("name=KSCloudDownload")["code"], 0);
}

}  // namespace
