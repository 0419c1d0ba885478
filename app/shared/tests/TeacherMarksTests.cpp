// The teacher's marks and the combined answer sheet, read back from the pixels of small white fixture
// sheets: where each kind of mark lands, which picture gets which marks, the point-list rules, the veil
// and the banner rule, a failed picture keeping its place, and the codec's side limit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UIColor.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "Value.h"
#include "ZBCombinedPicture.h"
#include "ZBQAQuestionModel.h"
#include "ZBTeacherMarks.h"

namespace {

// Drawn opaque at scale 1, so one point is one pixel and the tests can probe pixels with the same
// numbers they give as mark coordinates. The context begun here must be ended before returning, or
// later drawing would land in it.
std::shared_ptr<UIImage> whiteSheet(double width, double height) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(width, height), true, 1);
    CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), UIColor::whiteColor());
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, width, height));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

struct Pixel {
    int r, g, b;
};

// Pixels are counted from the top-left corner, y growing downwards as in the marks. The alpha byte
// is read but dropped, since the sheets are opaque.
Pixel at(const std::shared_ptr<UIImage>& image, int x, int y) {
    std::uint8_t rgba[4];
    image->CGImage()->pixelAt(x, y, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

// The margin of 10 lets slight rounding pass as white. A veiled sheet, at about 237 per channel,
// would count as ink everywhere, so ink checks belong on unveiled sheets.
bool isWhite(Pixel p) {
    return p.r > 245 && p.g > 245 && p.b > 245;
}

// The mark colour (238,107,82), allowing for antialiasing at the stroke's core.
bool isMarkColour(Pixel p) {
    // White cannot pass: its red is only 17 away from 238, but its green is 148 away from 107.
    return std::abs(p.r - 238) < 20 && std::abs(p.g - 107) < 30 && std::abs(p.b - 82) < 30;
}

// Any mark ink in the box.
bool inkIn(const std::shared_ptr<UIImage>& image, int x0, int y0, int x1, int y1) {
    // The box is half-open: x1 and y1 are not looked at, so 0 to 100 covers pixels 0 to 99. It
    // must lie inside the image.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!isWhite(at(image, x, y))) return true;
    return false;
}

// An empty argument leaves its field unset, which is how a test makes a question with only older
// marks, only newer ones or none.
std::shared_ptr<ZBQAQuestionModel> question(const std::string& remark, const std::string& remark2) {
    auto model = std::make_shared<ZBQAQuestionModel>();
    if (!remark.empty()) model->setRemarkString(remark);
    if (!remark2.empty()) model->setRemark2String(remark2);
    return model;
}

// Reads the question's marks once and splits them by picture index; entry k of the result goes
// with picture k handed to the stitch.
std::vector<ZBTeacherMarks> perPicture(const ZBQAQuestionModel& model, std::size_t pictures) {
    auto marks = ZBTeacherMarks::ofQuestion(&model);
    std::vector<ZBTeacherMarks> result;
    for (std::size_t k = 0; k < pictures; ++k) result.push_back(marks.forPicture(k));
    return result;
}

}  // namespace

TEST(TeacherMarksTest, PointListsReadAsTheMarksDo) {
    struct Case {
        const char* text;
        std::vector<CGPoint> points;
    };
    // The text is split at single spaces, so a doubled or leading space yields an empty token,
    // which still takes a place in the list.
    const Case cases[] = {
        {"10,10 20,20  30,30", {{10, 10}, {20, 20}, {0, 0}, {30, 30}}},  // an empty token is (0,0)
        {"5", {{5, 5}}},                                                 // no comma: the same number twice
        {"1,2,3", {{1, 3}}},                         // x before the first comma, y after the last
        {"a,b 7.5,x2", {{0, 0}, {7.5, 0}}},          // unreadable numbers are 0
        {"nan,inf 1e400,-1e400", {{0, 0}, {0, 0}}},  // non-finite numbers are 0
        {"3e9,-4e9", {{1e6, -1e6}}},                 // far-off points are held in range
        {" 4,5", {{0, 0}, {4, 5}}},
    };
    for (const auto& c : cases) {
        auto points = ZBTeacherMarks::parsePointList(c.text);
        // The sizes must agree before the loop, which indexes both lists by the expected length.
        ASSERT_EQ(points.size(), c.points.size()) << c.text;
        for (std::size_t k = 0; k < points.size(); ++k) {
            EXPECT_FLOAT_EQ(points[k].x, c.points[k].x) << c.text << " point " << k;
            EXPECT_FLOAT_EQ(points[k].y, c.points[k].y) << c.text << " point " << k;
        }
    }
    // Empty text gives no point at all, unlike an empty token between spaces.
    EXPECT_TRUE(ZBTeacherMarks::parsePointList("").empty());
}

TEST(TeacherMarksTest, EachNewerMarkLandsAtItsPlaceOnItsPicture) {
    auto model = question("", R"([
        {"type":1,"i":0,"x":20,"y":20,"w":60,"h":40},
        {"type":2,"i":0,"x":0,"y":100,"content":"8"},
        {"type":3,"i":0,"content":"120,20 190,20"},
        {"type":4,"i":0,"x":120,"y":60},
        {"type":9,"i":0,"x":150,"y":150}])");
    // The 2 is the gap in pixels between stacked pictures; the last argument turns the veil off so
    // that the paper stays white for the probes.
    auto sheet = ZBCombinedPicture::stitch({whiteSheet(200, 200)}, perPicture(*model, 1), 2, false);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->CGImage()->width(), 200);
    // The rectangle spans x 20 to 80 and y 20 to 60, so (20,40) is halfway down its left edge and
    // (50,40) is its centre.
    EXPECT_TRUE(isMarkColour(at(sheet, 20, 40))) << "the rectangle's left edge";
    EXPECT_TRUE(isWhite(at(sheet, 50, 40))) << "a rectangle is not filled";
    EXPECT_TRUE(inkIn(sheet, 0, 100, 36, 150)) << "the text below its top-left corner";
    EXPECT_FALSE(inkIn(sheet, 0, 80, 36, 99)) << "nothing of the text above its corner";
    // Halfway along the line from (120,20) to (190,20), clear of its ends.
    EXPECT_TRUE(isMarkColour(at(sheet, 155, 20))) << "the freehand line";
    EXPECT_TRUE(inkIn(sheet, 120, 60, 140, 80)) << "the tick at its top-left corner";
    EXPECT_FALSE(inkIn(sheet, 100, 40, 119, 59)) << "nothing of the tick before its corner";
    EXPECT_FALSE(inkIn(sheet, 145, 145, 200, 200)) << "an unknown kind draws nothing";
}

TEST(TeacherMarksTest, NewerMarksGoOnTheirOwnPictureAndOlderOnesOnEvery) {
    const std::string older = R"([{"type":1,"points":"10,50 90,50"}])";
    // Both formats: only the newer marks count, each on the picture its `i` names.
    auto both = question(older, R"([{"type":3,"i":1,"content":"10,20 90,20"}])");
    auto sheet = ZBCombinedPicture::stitch({whiteSheet(100, 100), whiteSheet(100, 100)}, perPicture(*both, 2),
                                           2, false);
    ASSERT_TRUE(sheet);
    // Two pictures of 100 and one gap of 2 make 202, so the second picture starts at y 102.
    EXPECT_EQ(sheet->CGImage()->height(), 202);
    EXPECT_FALSE(inkIn(sheet, 0, 0, 100, 100))
        << "the first picture has no newer mark, and the older ones do not count";
    // The mark's own y of 20 is counted from the top of its picture, hence row 122 of the sheet.
    EXPECT_TRUE(isMarkColour(at(sheet, 50, 102 + 20)));
    // Had the older line been drawn here, it would be at row 152, inside the box of rows 147 to
    // 156.
    EXPECT_FALSE(inkIn(sheet, 0, 102 + 45, 100, 102 + 55)) << "the older line is left out";

    // Older marks only: every picture of the sheet gets them.
    auto olderOnly = question(older, "");
    sheet = ZBCombinedPicture::stitch({whiteSheet(100, 100), whiteSheet(100, 100), whiteSheet(100, 100)},
                                      perPicture(*olderOnly, 3), 2, false);
    ASSERT_TRUE(sheet);
    // Each picture with its gap takes 102 rows, so the line's y of 50 is found at 50, 152 and 254.
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(isMarkColour(at(sheet, 50, k * 102 + 50))) << "picture " << k;
}

TEST(TeacherMarksTest, MarksThatCannotBeReadDrawNothingAndDoNotStall) {
    std::string hundredThousand;
    // The two remainders have different periods, so neighbouring points differ and the line has
    // real segments to draw.
    for (int k = 0; k < 100000; ++k)
        hundredThousand += (k ? " " : "") + std::to_string(k % 97) + "," + std::to_string(k % 89);
    // In order: broken JSON, an object where a list belongs, list items that are not marks, fields
    // of the wrong kind, coordinates far outside the sheet, and a very long point list.
    const std::string cases[] = {
        "not json",
        R"({"type":1})",
        R"([1, "x", null])",
        R"([{"type":"1","i":"zero","x":[],"y":{}}])",
        R"([{"type":1,"i":0,"x":1e300,"y":-1e300,"w":1e300,"h":1e300}])",
        R"([{"type":3,"i":0,"content":")" + hundredThousand + R"("}])",
    };
    for (const auto& remark2 : cases) {
        auto model = question("", remark2);
        auto sheet = ZBCombinedPicture::stitch({whiteSheet(120, 100)}, perPicture(*model, 1), 2, false);
        // A sheet must come back whatever the remark holds; the message is cut to 40 characters
        // because the last case is huge.
        ASSERT_TRUE(sheet) << remark2.substr(0, 40);
    }
    auto unreadable = question("", "not json");
    EXPECT_TRUE(ZBTeacherMarks::ofQuestion(unreadable.get()).empty());
}

TEST(TeacherMarksTest, TheVeilDarkensEverythingButTheBannerAlone) {
    // The marks list may be empty even though there is a picture.
    auto veiled = ZBCombinedPicture::stitch({whiteSheet(50, 50)}, {}, 2, true);
    ASSERT_TRUE(veiled);
    const Pixel p = at(veiled, 25, 25);
    // 255 × 0.93 is about 237; the tolerance of 2 absorbs rounding to whole channel values.
    EXPECT_NEAR(p.r, 255 * 0.93, 2);
    EXPECT_NEAR(p.b, 255 * 0.93, 2);

    const std::string banner = ZBCombinedPicture::answerBannerURL();
    // The banner on its own is left unveiled, but one answer picture beside it is enough to veil
    // the sheet.
    EXPECT_FALSE(ZBCombinedPicture::masksAnswer({banner}));
    EXPECT_TRUE(ZBCombinedPicture::masksAnswer({banner, "http://example.test/pic/answer/1.png"}));
    EXPECT_TRUE(ZBCombinedPicture::masksAnswer({"http://example.test/pic/answer/1.png"}));
}

TEST(TeacherMarksTest, PicturesAreCentredOnTheWidestAndAFailedOneKeepsItsPlace) {
    auto marks = question("", R"([{"type":3,"i":2,"content":"0,10 40,10"}])");
    auto sheet = ZBCombinedPicture::stitch({whiteSheet(100, 30), whiteSheet(40, 30), whiteSheet(40, 30)},
                                           perPicture(*marks, 3), 2, false);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->CGImage()->width(), 100);
    // Three pictures of 30 and two gaps of 2 make 94.
    EXPECT_EQ(sheet->CGImage()->height(), 94);
    // The third picture starts at x 30 (centred) and y 64; its mark follows it.
    EXPECT_TRUE(isMarkColour(at(sheet, 50, 64 + 10)));
    // Rows 0 to 61 hold the first two pictures and the gap between them, and the margins beside
    // the narrower one must be white too.
    EXPECT_FALSE(inkIn(sheet, 0, 0, 100, 62));
}

TEST(TeacherMarksTest, AStitchBeyondTheCodecLimitIsScaledDownAsAWhole) {
    auto tall = whiteSheet(20, 9000);
    // Unscaled, the two pictures and their gap would be 18002 high.
    auto sheet = ZBCombinedPicture::stitch({tall, tall}, {}, 2, false);
    ASSERT_TRUE(sheet);
    EXPECT_LE(sheet->CGImage()->height(), ZBCombinedPicture::kMaxSide);
    // The lower bound shows the sheet is shrunk just to the limit, not further.
    EXPECT_GT(sheet->CGImage()->height(), ZBCombinedPicture::kMaxSide - 2);
}

TEST(TeacherMarksTest, MarkedSheetsAreKeptUnderTheMarksDigest) {
    const std::vector<std::string> urls = {"http://example.test/pic/answer/1.png"};
    auto first = question("", R"([{"type":4,"i":0,"x":1,"y":1}])");
    auto changed = question("", R"([{"type":5,"i":0,"x":1,"y":1}])");
    const std::string plain = ZBCombinedPicture::keyFor(urls);
    EXPECT_EQ(plain, "http://example.test/pic/answer/1.png/cache");
    // The digest becomes part of the key, so a sheet with marks is never looked up as the plain
    // one.
    const std::string marked = ZBCombinedPicture::keyFor(urls, ZBTeacherMarks::digestOfQuestion(first.get()));
    EXPECT_NE(marked, plain);
    // The two questions differ only in the mark's type, 4 against 5, and that alone must change
    // the key.
    EXPECT_NE(marked, ZBCombinedPicture::keyFor(urls, ZBTeacherMarks::digestOfQuestion(changed.get())));
    EXPECT_EQ(ZBTeacherMarks::digestOfQuestion(question("", "").get()), "");
}

TEST(TeacherMarksTest, APageNumberNoPictureHasNamesNoPicture) {
    // Past what an index holds, negative or not a number: on no picture. A fraction counts by its whole part.
    auto model = question("", R"([
        {"type":2,"i":1e308,"x":1,"y":1,"content":"far"},
        {"type":2,"i":-1,"x":1,"y":1,"content":"negative"},
        {"type":2,"i":"x","x":1,"y":1,"content":"text"},
        {"type":2,"i":1.5,"x":1,"y":1,"content":"half"},
        {"type":2,"i":1,"x":1,"y":1,"content":"one"}])");
    auto pictures = perPicture(*model, 3);
    ASSERT_EQ(pictures.size(), 3u);
    // The fraction 1.5 is cut to 1, not rounded to 2, so it joins the mark that names picture 1,
    // in the order they were listed.
    ASSERT_EQ(pictures[1].newMarks.size(), 2u);
    EXPECT_EQ(pictures[1].newMarks[0]->content(), "half");
    EXPECT_EQ(pictures[1].newMarks[1]->content(), "one");
    EXPECT_TRUE(pictures[2].newMarks.empty());
}
