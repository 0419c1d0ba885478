// The rich stem renderer at the fixed 375-point screen: the size rules, the tap list and taps, the tint,
// the placeholders, and bad input (markup-looking text, missing values, hostile sizes and addresses).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AppTest.h"
#include "NSMutableAttributedString.h"
#include "NSTextAttachment.h"
#include "TextHighlight.h"
#include "UIColor.h"
#include "UIImageView.h"
#include "ZBPracticeViewUtil.h"

namespace {

using Util = ZBPracticeViewUtil;

// Builds one stem item. An omitted width or height stays an empty Value, which stands for a
// picture whose size is missing, and a nullopt value stands for an item without text or address.
std::shared_ptr<ZBPracticeProblemItem> item(const std::string& type, std::optional<std::string> value,
                                            Value width = Value(), Value height = Value()) {
    auto result = std::make_shared<ZBPracticeProblemItem>();
    result->setType(type);
    result->setValue(std::move(value));
    result->setWidth(std::move(width));
    result->setHeight(std::move(height));
    return result;
}

// One picture found in a laid-out string: its position, its attachment and the tap highlight at
// that position. The highlight is null when the position carries none, so tests check it before
// use.
struct Attachment {
    std::size_t index;
    std::shared_ptr<NSTextAttachment> attachment;
    std::shared_ptr<TextHighlight> highlight;
};

// Walks the string position by position and keeps those that carry an attachment, so the results
// come out in text order. Tests rely on that order to match attachments[i] with the i-th picture
// item they laid out.
std::vector<Attachment> attachmentsOf(const NSAttributedString& text) {
    std::vector<Attachment> result;
    for (std::size_t i = 0; i < text.length(); ++i) {
        auto attributes = text.attributesAtIndex(i);
        auto found = attributes.find(NSAttachmentAttributeName);
        if (found == attributes.end()) continue;
        auto highlight = attributes.find(TextHighlightAttributeName);
        result.push_back({i, found->second.attachment(),
                          highlight == attributes.end() ? nullptr : highlight->second.highlight()});
    }
    return result;
}

// Replaces the renderer's image loading with recorders, so no test touches the network. The first
// callback keeps its completion, which lets a test choose when a picture arrives or fails; the
// second only notes the address and never sets an image on the view.
class StemRendererTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Util::setImageLoading(
            Util::ImageLoading{[this](const std::string& url, Util::ImageCompletion completion) {
                                   fetched.push_back(url);
                                   pending.emplace_back(url, std::move(completion));
                               },
                               [this](const std::shared_ptr<UIImageView>&, const std::string& url,
                                      std::shared_ptr<UIImage>) { loaded.push_back(url); }});
    }
    void TearDown() override {
        // The installed callbacks capture this fixture, so they are removed before it goes away; a
        // later layout would otherwise write into a destroyed object.
        Util::setImageLoading(std::nullopt);
        AppTest::TearDown();
    }
    // Completes every pending fetch with the image (nullptr: failed).
    void deliver(const std::shared_ptr<UIImage>& image) {
        // Moving the list out first leaves pending empty, so each completion runs once, a later
        // deliver reaches only newer fetches, and a completion that starts another fetch cannot
        // disturb this loop.
        auto due = std::move(pending);
        for (auto& [url, completion] : due) completion(image);
    }
    // Addresses in the order the renderer asked for them: fetched for the callback that takes a
    // completion, loaded for the one that is handed the view itself.
    std::vector<std::string> fetched, loaded;
    std::vector<std::pair<std::string, Util::ImageCompletion>> pending;
};

// Covers the size rule on its own through attachmentSize, then checks that layoutContent gives the
// attachment the same box.
TEST_F(StemRendererTest, PictureSizesAtTheScreenWidth) {
    const CGFloat nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* type;
        Value width, height;
        long headIndent;
        CGFloat w, h;
    };
    // At 375 points and no indent a picture may be 347 wide, and the indent comes off that: 347 -
    // 50 = 297. Wider pictures shrink in proportion, so 694x200 becomes 347x100 and the 500x100
    // table becomes 297 by 100 * 297 / 500 = 59.4. A formula is quartered first: 2000x100 gives
    // 500x25, then 347 by 25 * 347 / 500 = 17.35. Missing, negative, non-finite and string sizes
    // count as zero, and an indent that uses up the whole width leaves an empty box.
    const Case cases[] = {
        {"image", Value(694), Value(200), 0, 347, 100},
        {"image", Value(347), Value(120), 0, 347, 120},
        {"table", Value(500), Value(100), 50, 297, 59.4},
        {"formula", Value(400), Value(100), 0, 100, 25},
        {"formula", Value(2000), Value(100), 0, 347, 17.35},
        {"image", Value(), Value(), 0, 0, 0},
        {"image", Value(-300), Value(-100), 0, 0, 0},
        {"image", Value(nan), Value(std::numeric_limits<double>::infinity()), 0, 0, 0},
        {"image", Value(100), Value(1e30), 0, 100, Util::maximumHeight()},
        {"image", Value(1e30), Value(1e30), 0, 347, 347},
        {"image", Value("300"), Value("100"), 0, 0, 0},
        {"image", Value(300), Value(100), 100000, 0, 0},
    };
    for (const Case& c : cases) {
        const CGSize size =
            Util::attachmentSize(*item(c.type, "https://h/p.png", c.width, c.height), 375, c.headIndent);
        EXPECT_NEAR(size.width, c.w, 1e-3) << c.type << " " << c.width.toJSON() << "x" << c.height.toJSON();
        EXPECT_NEAR(size.height, c.h, 1e-3) << c.type << " " << c.width.toJSON() << "x" << c.height.toJSON();
    }
    // The height cap itself is bounded too, at 2001 points, so a 1e30 height cannot produce an
    // endless row.
    EXPECT_LE(Util::maximumHeight(), 3 * 667.0);

    NSMutableAttributedString text("前");
    Util::layoutContent({item("image", "https://h/a.png", Value(694), Value(200))}, 0, text);
    auto attachments = attachmentsOf(text);
    ASSERT_EQ(attachments.size(), 1u);
    // The existing character takes three UTF-8 bytes but one position, so the appended picture
    // sits at index 1: positions count characters, not bytes.
    EXPECT_EQ(attachments[0].index, 1u);
    EXPECT_EQ(attachments[0].attachment->bounds().size.width, 347);
    EXPECT_EQ(attachments[0].attachment->bounds().size.height, 100);
    // No tap callback was passed to layoutContent, so the picture gets no highlight.
    EXPECT_FALSE(attachments[0].highlight);
}

// Checks which pictures can be tapped and what a tap reports. Images and tables count at any
// width, here 10, while a formula has to be wider than 80: the one at 80 is left out and the one
// at 81 is listed.
TEST_F(StemRendererTest, TapsReportTheListAndTheFirstIndexOfTheAddress) {
    const ZBPracticeProblemItems items{
        item("text", "题干"),
        item("image", "https://h/1.png", Value(10), Value(10)),
        item("formula", "https://h/80.png", Value(80), Value(10)),
        item("formula", "https://h/81.png", Value(81), Value(10)),
        item("table", "https://h/t.png", Value(10), Value(10)),
        item("image", "https://h/1.png", Value(10), Value(10)),
    };
    // The list follows item order and keeps the repeated address, so it has four entries although
    // only three addresses differ.
    const std::vector<std::string> expected{"https://h/1.png", "https://h/81.png", "https://h/t.png",
                                            "https://h/1.png"};
    EXPECT_EQ(Util::tapURLs(items), expected);
    std::vector<std::pair<std::vector<std::string>, long>> taps;
    NSMutableAttributedString text;
    Util::layoutContent(items, 0, text, [&](const std::vector<std::string>& urls, long index) {
        taps.emplace_back(urls, index);
    });
    // Six bytes are the two three-byte characters of the text item, which comes before the
    // pictures.
    EXPECT_EQ(text.string().substr(0, 6), "题干");
    auto attachments = attachmentsOf(text);
    // All five pictures become attachments with a highlight, including the 80-wide formula that is
    // missing from the tap list.
    ASSERT_EQ(attachments.size(), 5u);
    UIView label;
    for (const auto& a : attachments) {
        ASSERT_TRUE(a.highlight);
        ASSERT_TRUE(a.highlight->color());
        EXPECT_EQ(*a.highlight->color(), *UIColor::redColor());
        EXPECT_FALSE(a.highlight->backgroundColor());
        // Runs the stored action directly, as a touch on that character would, with the
        // one-character range of the picture.
        a.highlight->tapAction()(label, NSMakeRange(a.index, 1));
    }
    // The 80-wide picture reports nothing; the repeated address reports its first index.
    ASSERT_EQ(taps.size(), 4u);
    // Positions in the expected list, in tap order. The last picture is entry 3, but its address
    // is looked up from the front and gives 0.
    const long indexes[] = {0, 1, 2, 0};
    for (std::size_t i = 0; i < taps.size(); ++i) {
        EXPECT_EQ(taps[i].first, expected);
        EXPECT_EQ(taps[i].second, indexes[i]);
    }
}

// Follows pictures from placeholder to result. Images and tables go through the fetch with a
// completion, formulas through the load that receives the view.
TEST_F(StemRendererTest, PicturesLoadTintedOrKeepTheirPlaceholder) {
    NSMutableAttributedString text;
    Util::layoutContent({item("image", "https://h/i.png", Value(40), Value(20)),
                         item("table", "https://h/t.png", Value(40), Value(20)),
                         item("formula", "https://h/f.png", Value(160), Value(80))},
                        0, text);
    EXPECT_EQ(fetched, (std::vector<std::string>{"https://h/i.png", "https://h/t.png"}));
    EXPECT_EQ(loaded, std::vector<std::string>{"https://h/f.png"});
    auto attachments = attachmentsOf(text);
    ASSERT_EQ(attachments.size(), 3u);
    auto viewOf = [&](std::size_t i) {
        return std::dynamic_pointer_cast<UIImageView>(attachments[i].attachment->view());
    };
    // Before anything arrives each view already shows a placeholder of exactly its box size. This
    // holds for the formula too, although the stub load sets no image, so the renderer has to
    // place it itself.
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(viewOf(i));
        ASSERT_TRUE(viewOf(i)->image()) << "placeholder " << i;
        EXPECT_EQ(viewOf(i)->image()->size().width, attachments[i].attachment->bounds().size.width);
        EXPECT_EQ(viewOf(i)->image()->size().height, attachments[i].attachment->bounds().size.height);
    }
    EXPECT_EQ(attachments[2].attachment->bounds().size.width, 40);  // a quarter

    auto white = UIImage::imageWithColor(UIColor::colorWithWhite(1), CGSize{4, 4});
    // Answers the two waiting fetches, image and table. The formula has no completion here and is
    // not affected.
    deliver(white);
    std::uint8_t rgba[4];
    viewOf(0)->image()->CGImage()->pixelAt(1, 1, rgba);
    EXPECT_NEAR(rgba[0], 250, 1);  // multiplied by the grey 250
    EXPECT_EQ(rgba[3], 255);
    viewOf(1)->image()->CGImage()->pixelAt(1, 1, rgba);
    EXPECT_EQ(rgba[0], 255);  // a table as delivered

    // A failed fetch leaves the box empty.
    NSMutableAttributedString failed;
    Util::layoutContent({item("image", "https://h/x.png", Value(40), Value(20))}, 0, failed);
    // The earlier deliver emptied the list, so this failure reaches only the x.png fetch.
    deliver(nullptr);
    auto view = std::dynamic_pointer_cast<UIImageView>(attachmentsOf(failed)[0].attachment->view());
    EXPECT_FALSE(view->image());
}

TEST_F(StemRendererTest, AFetchAnsweringAtOnceIsNeverCoveredByThePlaceholder) {
    // A loader with the picture at hand answers inside the fetch: the box shows the (tinted) picture, or
    // stays empty when it failed, and no placeholder is laid over it afterwards.
    auto white = UIImage::imageWithColor(UIColor::colorWithWhite(1), CGSize{4, 4});
    struct Case {
        const char* type;
        std::shared_ptr<UIImage> answer;
        int red;  // of the shown picture; -1: no picture
    };
    const Case cases[] = {
        {"image", white, 250}, {"table", white, 255}, {"image", nullptr, -1}, {"table", nullptr, -1}};
    for (const Case& c : cases) {
        // Replaces the fixture's recorders with a fetch that calls its completion before
        // returning, so the picture or the failure arrives while layoutContent is still running.
        Util::setImageLoading(Util::ImageLoading{
            [&](const std::string&, Util::ImageCompletion completion) { completion(c.answer); },
            [](const std::shared_ptr<UIImageView>&, const std::string&, std::shared_ptr<UIImage>) {}});
        NSMutableAttributedString text;
        Util::layoutContent({item(c.type, "https://h/at-once.png", Value(40), Value(20))}, 0, text);
        auto attachments = attachmentsOf(text);
        ASSERT_EQ(attachments.size(), 1u) << c.type;
        auto view = std::dynamic_pointer_cast<UIImageView>(attachments[0].attachment->view());
        ASSERT_TRUE(view) << c.type;
        if (c.red < 0) {
            EXPECT_FALSE(view->image()) << c.type;
            continue;
        }
        ASSERT_TRUE(view->image()) << c.type;
        EXPECT_EQ(view->image()->size().width, 4) << c.type;  // the picture, not the 40-point placeholder
        std::uint8_t rgba[4];
        view->image()->CGImage()->pixelAt(1, 1, rgba);
        EXPECT_NEAR(rgba[0], c.red, 1) << c.type;
    }
}

// Placeholders are shared by size, not by item type or address, and across separate layouts.
// Comparing the image pointers proves it is the same object and not an equal copy.
TEST_F(StemRendererTest, BoxesOfOneSizeShareTheirPlaceholder) {
    NSMutableAttributedString text;
    Util::layoutContent({item("image", "https://h/a.png", Value(40), Value(20)),
                         item("table", "https://h/b.png", Value(40), Value(20)),
                         item("image", "https://h/c.png", Value(60), Value(20))},
                        0, text);
    NSMutableAttributedString again;
    Util::layoutContent({item("image", "https://h/a.png", Value(40), Value(20))}, 0, again);
    auto imageOf = [](const Attachment& a) {
        return std::dynamic_pointer_cast<UIImageView>(a.attachment->view())->image();
    };
    auto attachments = attachmentsOf(text);
    ASSERT_EQ(attachments.size(), 3u);
    ASSERT_TRUE(imageOf(attachments[0]) && imageOf(attachments[2]));
    EXPECT_EQ(imageOf(attachments[0]), imageOf(attachments[1]));
    EXPECT_EQ(imageOf(attachments[0]), imageOf(attachmentsOf(again)[0]));
    EXPECT_NE(imageOf(attachments[0]), imageOf(attachments[2]));
    EXPECT_EQ(imageOf(attachments[2])->size().width, 60);
    // A delivered picture replaces the shared placeholder in its own box only.
    const auto placeholder = imageOf(attachments[1]);
    // Three fetches come from the first layout and one from the second. Entry 0 belongs to the
    // first box only, so the second layout's box keeps its placeholder even though it asked for
    // the same address.
    ASSERT_EQ(pending.size(), 4u);
    pending[0].second(UIImage::imageWithColor(UIColor::colorWithWhite(1), CGSize{4, 4}));
    EXPECT_EQ(imageOf(attachments[0])->size().width, 4);
    EXPECT_EQ(imageOf(attachments[1]), placeholder);
    EXPECT_EQ(imageOf(attachmentsOf(again)[0]), placeholder);
    // The shared image must not be changed in place when a picture arrives, or every other box of
    // that size would change with it.
    EXPECT_EQ(placeholder->size().width, 40);
}

// Lays out each bad input after an existing "a" and checks the text gained, the number of boxes,
// their upper size limits and the addresses requested.
TEST_F(StemRendererTest, BadInputIsShownSafelyOrSkipped) {
    struct Case {
        const char* what;
        ZBPracticeProblemItems items;
        const char* plain;  // the characters the string gains
        std::size_t attachments;
        std::vector<std::string> fetched;
    };
    // The UTF-8 bytes of U+FFFC, the object replacement character, which stands in the string once
    // for each attachment.
    const std::string picture = "\xEF\xBF\xBC";
    // An address that is refused still gets its box: five pictures give five attachments but one
    // fetch. The accepted one shows that the scheme is compared without regard to case and that
    // the address is passed on as written. An item with no value gives neither a box nor text.
    const Case cases[] = {
        {"nothing", {}, "", 0, {}},
        {"empty texts", {item("text", ""), item("text", "")}, "", 0, {}},
        {"markup-looking text stays text",
         {item("text", "<b>粗</b><img src=x onerror=alert(1)>&amp;<span foreground='red'>x</span>")},
         "<b>粗</b><img src=x onerror=alert(1)>&amp;<span foreground='red'>x</span>",
         0,
         {}},
        {"items without a value are skipped",
         {item("text", std::nullopt), item("image", std::nullopt, Value(10), Value(10))},
         "",
         0,
         {}},
        {"local paths and other schemes are never fetched",
         {item("image", "file:///etc/passwd", Value(10), Value(10)),
          item("table", "/etc/passwd", Value(10), Value(10)),
          item("formula", "assets-library://asset/asset.JPG?id=1", Value(100), Value(10)),
          item("image", "javascript:alert(1)", Value(10), Value(10)),
          item("image", "HTTPS://h/ok.png", Value(10), Value(10))},
         "",
         5,
         {"HTTPS://h/ok.png"}},
        {"hostile sizes make small boxes",
         {item("image", "https://h/big.png", Value(1e300), Value(-1e300))},
         "",
         1,
         {"https://h/big.png"}},
    };
    for (const Case& c : cases) {
        fetched.clear();
        loaded.clear();
        NSMutableAttributedString text("a");
        Util::layoutContent(c.items, 0, text);
        std::string expected = std::string("a") + c.plain;
        for (std::size_t i = 0; i < c.attachments; ++i) expected += picture;
        EXPECT_EQ(text.string(), expected) << c.what;
        // plainText must agree with the laid-out string, picture characters included; substr(1)
        // drops the leading "a", which was there before the layout.
        EXPECT_EQ(Util::plainText(c.items), expected.substr(1)) << c.what;
        auto attachments = attachmentsOf(text);
        EXPECT_EQ(attachments.size(), c.attachments) << c.what;
        for (const auto& a : attachments) {
            EXPECT_LE(a.attachment->bounds().size.width, 347) << c.what;
            EXPECT_LE(a.attachment->bounds().size.height, Util::maximumHeight()) << c.what;
        }
        EXPECT_EQ(fetched, c.fetched) << c.what;
        EXPECT_TRUE(loaded.empty()) << c.what;  // the other type's load got no web address
        // These completions are never run; dropping them keeps the cases independent.
        pending.clear();
    }
}

}  // namespace
