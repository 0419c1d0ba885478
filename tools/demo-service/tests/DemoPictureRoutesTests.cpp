// Public pictures by name and the server configuration that points at one.

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "DemoPictureRoutes.h"
#include "DemoServer.h"
#include "DemoServiceFixture.h"
#include "DemoShellRoutes.h"

namespace {

using nlohmann::json;

class DemoPictureRoutesTest : public DemoServiceFixture {
protected:
    httplib::Client client() {
        httplib::Client client("127.0.0.1", demo().httpPort());
        client.set_connection_timeout(clientTimeoutSeconds);
        client.set_read_timeout(clientTimeoutSeconds);
        return client;
    }
    std::string pathOf(const std::string& url) { return url.substr(demo().baseURL().size()); }
};

TEST_F(DemoPictureRoutesTest, TheConfigurationNamesTheBannerAndItsIconIsServedWithoutASession) {
    const std::string setCookie = signedInSetCookie();
    auto config = client().Get("/v1/config/event-url",
                               httplib::Headers{{"Cookie", setCookie.substr(0, setCookie.find(';'))}});
    ASSERT_TRUE(config);
    json data = json::parse(config->body)["data"];
    EXPECT_EQ(data["name"], DemoShellRoutes::bannerName);
    EXPECT_EQ(data["url"], demo().baseURL() + "/fe/#/product");
    ASSERT_TRUE(data["icon"].is_string());
    EXPECT_EQ(data["icon"], DemoPictureRoutes::url(demo(), DemoPictureRoutes::bannerIconName));

    auto icon = client().Get(pathOf(data["icon"]));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->status, 200);
    EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(icon->body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(icon->body, DemoPictureRoutes::png(68, 68, {0, 0, 0, 0}, {238, 107, 82, 255}, 68));
}

TEST_F(DemoPictureRoutesTest, StoredBytesComeBackWholeAndOnlyStoredNamesAnswer) {
    // Zero bytes inside the picture must survive the table.
    const std::string bytes("\x89PNG\0\0\x01\xff tail", 14);
    DemoPictureRoutes::addPicture(demo().database(), "stem/E3-1-4.png", "image/png", bytes);
    auto stored = client().Get("/pic/stem/E3-1-4.png");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 200);
    EXPECT_EQ(stored->body, bytes);

    // A name is a key, never a path: nothing outside the table is reachable.
    for (const char* path : {"/pic/stem/E3-1-5.png", "/pic/../DemoSeed.cpp", "/pic/%2e%2e/%2e%2e/etc/passwd",
                             "/pic/stem/E3-1-4.png%00.txt", "/pic/STEM/E3-1-4.png"}) {
        auto result = client().Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
    }
}

TEST(DemoPicturePNGTest, HeaderCarriesTheSizeAndTheDataOutgrowsOneStoredBlock) {
    // 200 × 100 RGBA rows are 80,100 bytes: more than one stored deflate block.
    const std::string picture = DemoPictureRoutes::png(200, 100, {0, 0, 0, 0}, {1, 2, 3, 255}, 50);
    auto bigEndian = [&](std::size_t at) {
        return (std::uint32_t(std::uint8_t(picture[at])) << 24) |
               (std::uint32_t(std::uint8_t(picture[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(picture[at + 2])) << 8) |
               std::uint32_t(std::uint8_t(picture[at + 3]));
    };
    EXPECT_EQ(picture.substr(12, 4), "IHDR");
    EXPECT_EQ(bigEndian(16), 200u);
    EXPECT_EQ(bigEndian(20), 100u);
    EXPECT_EQ(picture.substr(37, 4), "IDAT");
    const std::uint32_t idatLength = bigEndian(33);
    // zlib header, two stored blocks of 5 header bytes each, the rows, and the Adler-32 checksum.
    EXPECT_EQ(idatLength, 2u + 2 * 5 + 100 * (1 + 200 * 4) + 4);
    EXPECT_EQ(picture.substr(picture.size() - 8, 4), "IEND");
}

}  // namespace
