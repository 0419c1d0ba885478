// Each sample chart drawn at scale 2 and compared with its golden picture in tests/golden. A small share of
// pixels may differ a little (font rasterising); a failure writes the actual picture and a diff (differing
// pixels red over a faded copy) next to the test's temporary files and names them. Run with
// QUILLON_RENEW_GOLDEN=1 to write the current pictures as the new golden ones.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ChartAnimator.h"
#include "ChartSamples.h"
#include "Dispatch.h"
#include "ImageCodec.h"
#include "ScreenRenderer.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UIView.h"

namespace {

// Per channel, out of 255: a difference of 24 still passes and 25 marks the pixel as differing.
constexpr int kChannelTolerance = 24;
// A picture of 200 x 100 pixels may have 20000 * 0.004 = 80 differing ones.
constexpr double kDifferingShare = 0.004;

// A file that cannot be opened yields empty bytes, not an error; the caller notices when decoding
// gives no image.
Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// diff stays null when the sizes differ, since the pixels are then not compared.
struct Comparison {
    bool sameSize = false;
    long differing = 0;
    CGImageRef diff;
};

Comparison compare(const CGImage& actual, const CGImage& golden) {
    Comparison result;
    result.sameSize = actual.width() == golden.width() && actual.height() == golden.height();
    if (!result.sameSize) return result;
    int w = actual.width(), h = actual.height();
    // Widening to size_t first keeps the product from being computed in int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t a[4], g[4];
            actual.pixelAt(x, y, a);
            golden.pixelAt(x, y, g);
            bool differs = false;
            for (int k = 0; k < 4; ++k) differs |= std::abs(int(a[k]) - int(g[k])) > kChannelTolerance;
            result.differing += differs;
            // The faded copy maps each channel to 192 + value / 4, so 0 becomes 192 and 255
            // becomes 255. It stays pale enough for the solid red pixels to stand out.
            std::uint32_t argb = differs ? 0xFFFF0000u
                                         : 0xFF000000u | (0xC0u + a[0] / 4) << 16 | (0xC0u + a[1] / 4) << 8 |
                                               (0xC0u + a[2] / 4);
            std::memcpy(&pixels[(static_cast<std::size_t>(y) * w + x) * 4], &argb, 4);
        }
    }
    result.diff = std::make_shared<CGImage>(w, h, std::move(pixels), w * 4, true);
    return result;
}

class ChartGolden : public ::testing::TestWithParam<std::string> {
protected:
    // The switch is shared by all charts in the process, so TearDown turns it on again for the
    // tests that follow.
    void SetUp() override { ChartAnimator::setAnimationsEnabled(false); }
    void TearDown() override { ChartAnimator::setAnimationsEnabled(true); }
};

}  // namespace

TEST_P(ChartGolden, MatchesItsPicture) {
    // Created before the samples, so that work they put off is governed by this clock and no real
    // time has to pass.
    ScopedManualClock clock;
    ChartSamples::Sample sample;
    // An unknown name leaves sample.view null, and the assertion below then reports the name.
    for (auto& s : ChartSamples::all()) {
        if (s.name == GetParam()) sample = s;
    }
    ASSERT_TRUE(sample.view) << GetParam();
    // The line graph makes its choice at twice its entrance time, so 2.5 s covers entrances of up
    // to 1.25 s.
    clock.advance(2.5);  // the line graph's entrance and its choice
    auto host = UIView::create(sample.view->bounds());
    // Gives see-through parts of a chart a fixed colour in the picture.
    host->setBackgroundColor(UIColor::whiteColor());
    host->addSubview(sample.view);
    host->layoutIfNeeded();
    auto image = ScreenRenderer::snapshotView(host, 2);
    ASSERT_TRUE(image);
    Bytes png = ImageCodec::encodePNG(*image->CGImage());

    std::filesystem::path golden = std::filesystem::path(QUILLON_CHART_GOLDEN_DIR) / (sample.name + ".png");
    const char* renew = std::getenv("QUILLON_RENEW_GOLDEN");
    // Only the exact value 1 renews. The test then ends without comparing, so a renewing run
    // checks nothing but that the file could be written.
    if (renew && std::string(renew) == "1") {
        ASSERT_TRUE(writeFile(golden, png)) << golden;
        return;
    }
    std::filesystem::path out = std::filesystem::path(::testing::TempDir()) / "chart-golden";
    std::filesystem::create_directories(out);
    std::filesystem::path actualPath = out / (sample.name + "-actual.png");
    ImageCodec::Decoded expected = ImageCodec::decode(readFile(golden));
    if (!expected.image) {
        writeFile(actualPath, png);
        FAIL() << "no golden picture " << golden << "; the actual one is " << actualPath
               << " (QUILLON_RENEW_GOLDEN=1 writes it)";
    }
    // Compares the rendered image itself; its PNG form serves only for writing files.
    Comparison c = compare(*image->CGImage(), *expected.image);
    long total = static_cast<long>(expected.image->width()) * expected.image->height();
    // The size check comes first, because differing remains 0 when the sizes do not match.
    if (!c.sameSize || c.differing > total * kDifferingShare) {
        writeFile(actualPath, png);
        std::filesystem::path diffPath = out / (sample.name + "-diff.png");
        if (c.diff) writeFile(diffPath, ImageCodec::encodePNG(*c.diff));
        FAIL() << sample.name << ": "
               << (c.sameSize ? std::to_string(c.differing) + " pixels differ" : "size differs")
               << "; actual " << actualPath << ", diff " << diffPath;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ChartGolden,
                         ::testing::Values("bar", "grouped-bar", "horizontal-bar", "cubic-line", "pie",
                                           "radar", "line-graph"),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so grouped-bar is listed as grouped_bar. The parameter keeps
                             // its hyphen, which the sample lookup and the picture's file name
                             // need.
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Checks compare() itself. Near white is 255 - 240 = 15 away per channel, within the tolerance, so
// no pixel counts; black is 255 away, so all 100 count and the diff is red.
TEST(ChartGoldenCompare, ADifferentPictureFailsAndYieldsADiff) {
    auto make = [](std::uint32_t colour) {
        std::vector<std::uint8_t> pixels(10 * 10 * 4);
        for (std::size_t i = 0; i < 100; ++i) std::memcpy(&pixels[i * 4], &colour, 4);
        // The row length of 40 bytes is 10 pixels of 4 bytes.
        return CGImage(10, 10, std::move(pixels), 40, true);
    };
    CGImage white = make(0xFFFFFFFFu), black = make(0xFF000000u), nearWhite = make(0xFFF0F0F0u);
    EXPECT_EQ(compare(white, nearWhite).differing, 0);
    Comparison c = compare(white, black);
    EXPECT_EQ(c.differing, 100);
    std::uint8_t rgba[4];
    c.diff->pixelAt(3, 3, rgba);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[1], 0);
}
