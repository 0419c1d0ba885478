// Public pictures by name and the server configuration that points at one.

#include <gtest/gtest.h>
#include <httplib.h>

#include <array>
#include <nlohmann/json.hpp>
#include <vector>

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

// The pixels of a picture `png` made (its data is stored, not compressed: zlib header, then blocks of a
// 5-byte header and their bytes), as RGBA rows without the filter byte.
std::vector<std::array<std::uint8_t, 4>> pixelsOf(const std::string& picture, std::uint32_t& width) {
    auto bigEndian = [&](std::size_t at) {
        return (std::uint32_t(std::uint8_t(picture[at])) << 24) |
               (std::uint32_t(std::uint8_t(picture[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(picture[at + 2])) << 8) |
               std::uint32_t(std::uint8_t(picture[at + 3]));
    };
    width = bigEndian(16);
    const std::size_t idat = 33, end = idat + 8 + bigEndian(idat);
    std::string raw;
    for (std::size_t at = idat + 8 + 2; at + 5 <= end - 4;) {
        const std::size_t length = std::uint8_t(picture[at + 1]) | (std::uint8_t(picture[at + 2]) << 8);
        raw += picture.substr(at + 5, length);
        at += 5 + length;
    }
    std::vector<std::array<std::uint8_t, 4>> pixels;
    const std::size_t stride = 1 + 4 * width;
    for (std::size_t row = 0; row * stride < raw.size(); ++row) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t at = row * stride + 1 + 4 * x;
            pixels.push_back({std::uint8_t(raw[at]), std::uint8_t(raw[at + 1]), std::uint8_t(raw[at + 2]),
                              std::uint8_t(raw[at + 3])});
        }
    }
    return pixels;
}

// A disc's edge is smooth (pixels between its colour and the field's), the scale multiplies the pixels,
// and a frame takes the outer point of every side.
TEST(DemoPicturePNGTest, SmoothDiscScaleAndFrame) {
    const DemoPictureRoutes::Color white{255, 255, 255, 255}, blue{88, 189, 229, 255},
        grey{214, 205, 203, 255};
    std::uint32_t width = 0;
    const auto pixels = pixelsOf(DemoPictureRoutes::png(30, 20, white, blue, 16, 2, grey), width);
    ASSERT_EQ(width, 60u);
    ASSERT_EQ(pixels.size(), 60u * 40u);
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; };
    const std::array<std::uint8_t, 4> greyPixel{214, 205, 203, 255}, bluePixel{88, 189, 229, 255},
        whitePixel{255, 255, 255, 255};
    for (int i : {0, 1}) {
        EXPECT_EQ(at(i, 20), greyPixel);
        EXPECT_EQ(at(59 - i, 20), greyPixel);
        EXPECT_EQ(at(30, i), greyPixel);
        EXPECT_EQ(at(30, 39 - i), greyPixel);
    }
    EXPECT_EQ(at(2, 20), whitePixel);
    EXPECT_EQ(at(30, 20), bluePixel);
    // Along the middle row, from the field into the disc, the red channel never rises; around the edge some
    // pixels lie strictly between the two colours.
    for (int x = 2; x < 30; ++x) EXPECT_LE(at(x + 1, 20)[0], at(x, 20)[0]) << x;
    bool between = false;
    for (const auto& pixel : pixels) between = between || (pixel[0] > 88 && pixel[0] < 214);
    EXPECT_TRUE(between);
    // Over a clear field the edge keeps the disc's colour and fades its alpha.
    const auto clear = pixelsOf(DemoPictureRoutes::png(9, 9, {0, 0, 0, 0}, {238, 107, 82, 255}, 9), width);
    for (const auto& pixel : clear) {
        if (pixel[3] == 0) continue;
        EXPECT_EQ(pixel[0], 238);
        EXPECT_EQ(pixel[1], 107);
        EXPECT_EQ(pixel[2], 82);
    }
}

}  // namespace
