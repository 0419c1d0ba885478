/*
 * Answers lookups from constant tables and ranges, and draws a scroll view and its header and
 * footer into one picture. Subject codes are positions in one name table, while icons come from a
 * second table searched by name whose last row is the fallback. The picture functions each open an
 * image context and close it again before returning; they do their refusals before opening it, so
 * an early return leaves no context behind. The medal texts repeat in words the bands that the
 * medal lookups test, so a changed bound needs a change in both.
 */
#include "ZBUtility.h"

#include <array>
#include <cmath>

#include "Crypto.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UIScrollView.h"

namespace {

// The position is the subject's code, read in both directions below, so reordering the names would
// change what existing codes mean.
const std::array<const char*, 11> kSubjectNames = {"全部", "语文", "数学", "英语", "物理", "化学",
                                                   "生物", "政治", "历史", "地理", "其他"};

// One row per subject name. Only the last row may have a null subject, as iconsFor falls back to
// it.
struct SubjectIcons {
    const char* subject;
    const char* analysis;
    const char* practice;
    const char* wrongQuestion;  // nullptr: as an unknown subject
};

// Looked up in this order; the last row serves every other name.
const std::array<SubjectIcons, 12> kSubjectIcons = {{
    {"语文", "analytic_yuwen_icon", "raise_icon_chinese", "mistake_icon_yuwen_normal"},
    {"数学", "analytic_shuxue_icon", "raise_icon_match", "mistake_icon_shuxue_normal"},
    {"英语", "analytic_yingyu_icon", "raise_icon_english", "mistake_icon_yingyu_normal"},
    {"物理", "analytic_wuli_icon", "raise_icon_physics", "mistake_icon_wuli_normal"},
    {"化学", "analytic_huaxue_icon", "raise_icon_chemistry", "mistake_icon_huaxue_normal"},
    {"生物", "analytic_shengwu_icon", "raise_icon_biology", "mistake_icon_shengwu_normal"},
    {"地理", "analytic_dili_icon", "raise_icon_geography", "mistake_icon_dili_normal"},
    {"理科", "analytic_like_icon", "raise_icon_li", nullptr},
    {"历史", "analytic_lishi_icon", "raise_icon_history", "mistake_icon_lishi_normal"},
    {"文科", "analytic_wenke_icon", "raise_icon_wen", nullptr},
    {"政治", "analytic_zhengzhi_icon", "raise_icon_politics", "mistake_icon_zhengzhi_normal"},
    {nullptr, "analytic_weizhi_icon", "raise_icon_others", "mistake_icon_qita_normal"},
}};

const SubjectIcons& iconsFor(const std::string& subjectName) {
    for (const SubjectIcons& row : kSubjectIcons) {
        // The null test comes first because comparing a std::string with a null pointer is
        // undefined.
        if (row.subject && subjectName == row.subject) return row;
    }
    return kSubjectIcons.back();
}

// Kept in display order for getAllCollegeTypeArray; the map built from it sorts by name instead.
const std::array<std::pair<const char*, const char*>, 11> kCollegeTypes = {{
    {"综合", "10"},
    {"财经", "11"},
    {"理工", "12"},
    {"农林", "13"},
    {"民族", "14"},
    {"师范", "15"},
    {"体育", "16"},
    {"医药", "17"},
    {"艺术", "18"},
    {"语言", "19"},
    {"政法", "20"},
}};

}  // namespace

// For example, 2.25 becomes 22.5, rounds to 23 and gives 2.3; -2.25 gives -2.3.
Value ZBUtility::numberWithFloat(float x) {
    const float rounded = std::round(x * 10.0f) / 10.0f;  // std::round takes halves away from zero
    return Value(rounded);
}

// The bands are meant for whole numbers: 9 is copper and 10 is silver, but 9.5 lies between them
// and gets nothing. Anything below 5 gets nothing either.
std::optional<std::string> ZBUtility::getProgressMedalImage(float r) {
    if (r >= 5 && r <= 9) return "copper_icon";
    if (r >= 10 && r <= 14) return "silver_icon";
    if (r >= 15) return "gold_icon";
    return std::nullopt;
}

std::optional<std::string> ZBUtility::getScoreMedalImage(float f) {
    // Bounds in the precision of f, so each band includes its upper bound.
    if (f > 0 && f <= 0.05f) return "shen_big_icon";
    // The f suffix matters here: the float nearest 0.05 is slightly larger than the double 0.05,
    // so comparing with a double would push a fraction of exactly 5% into this band. Zero,
    // negative values and anything above 0.5 get no medal.
    if (f > 0.05f && f <= 0.15f) return "ba_big_icon";
    if (f > 0.15f && f <= 0.3f) return "you_big_icon";
    if (f > 0.3f && f <= 0.5f) return "liang_big_icon";
    return std::nullopt;
}

std::string ZBUtility::getSubjectImageNameWithSubjectName(const std::string& subjectName) {
    return iconsFor(subjectName).analysis;
}

std::string ZBUtility::getPracticeSubjectImageNameWithSubjectName(const std::string& subjectName) {
    return iconsFor(subjectName).practice;
}

std::string ZBUtility::getWQCollectionViewSubjectImage(const std::string& subjectName) {
    const SubjectIcons& row = iconsFor(subjectName);
    // 理科 and 文科 have rows of their own but no icon of this kind, so they borrow the one from the
    // last row.
    return row.wrongQuestion ? row.wrongQuestion : kSubjectIcons.back().wrongQuestion;
}

std::string ZBUtility::getExamTypeString(long long code) {
    static const std::array<const char*, 6> names = {"期中考试", "期末考试", "月考",
                                                     "竞赛",     "普通考试", "联考"};
    // Codes start at 1 and the array at 0, so code 3 reads position 2, 月考.
    return code >= 1 && code <= 6 ? names[static_cast<std::size_t>(code - 1)] : "";
}

std::string ZBUtility::getSubjectName(long long code) {
    // The range is tested before the cast, since a negative code would turn into a huge index.
    return code >= 0 && code <= 10 ? kSubjectNames[static_cast<std::size_t>(code)] : kSubjectNames[10];
}

long long ZBUtility::getSubjectTypeWithSubjectName(const std::string& subjectName) {
    // Stops before position 10, because 其他 and unknown names both end in the same answer. Names
    // without a code, such as 理科, also give 10, so converting a name to a code and back can lose
    // it.
    for (std::size_t code = 0; code < 10; ++code) {
        if (subjectName == kSubjectNames[code]) return static_cast<long long>(code);
    }
    return 10;
}

bool ZBUtility::isDistributeAccout(const std::string& accountName) {
    return accountName.find('-') != std::string::npos;
}

std::vector<std::string> ZBUtility::examSubjectIndexs() {
    // Positions in this list are not subject codes: 历史 stands at position 6 here, while its code
    // is 8.
    return {"语文", "数学", "英语", "物理", "化学", "生物", "历史", "政治", "地理"};
}

std::map<std::string, std::string> ZBUtility::getAllCollegeTypeIndexs() {
    std::map<std::string, std::string> types;
    for (const auto& [name, code] : kCollegeTypes) types.emplace(name, code);
    return types;
}

std::vector<std::string> ZBUtility::getAllCollegeTypeArray() {
    std::vector<std::string> names;
    for (const auto& entry : kCollegeTypes) names.emplace_back(entry.first);
    return names;
}

std::string ZBUtility::getExamLevel(double s) {
    // Each bound is exclusive, so exactly 0.8 is B档 and exactly 0.2 is E档.
    if (s > 0.8) return "A档";
    if (s > 0.6) return "B档";
    if (s > 0.4) return "C档";
    if (s > 0.2) return "D档";
    return "E档";
}

std::string ZBUtility::getUUID() {
    return uuidString();
}

// ---- Sharing a score page as a picture.

std::shared_ptr<UIImage> ZBUtility::captureScrollView(const std::shared_ptr<UIScrollView>& scrollView) {
    if (!scrollView) return nullptr;
    const CGSize size = scrollView->contentSize();
    if (size.width <= 0 || size.height <= 0) return nullptr;
    // At scale 2, a content size of 375 by 2000 points gives a picture of 750 by 4000 pixels.
    UIGraphicsBeginImageContextWithOptions(size, false, 2.0);
    // Offset and frame belong to the live view, so both are saved before drawing and put back
    // afterwards; otherwise the screen would stay scrolled to the top with an oversized frame.
    const CGPoint savedOffset = scrollView->contentOffset();
    const CGRect savedFrame = scrollView->frame();
    // Unscrolled and as tall as its content, the view draws all of it.
    scrollView->setContentOffset(CGPoint{0, 0});
    scrollView->setFrame(CGRect{CGPoint{0, 0}, size});
    scrollView->layer()->renderInContext(UIGraphicsGetCurrentContext());
    auto image = UIGraphicsGetImageAndEndImageContext();
    scrollView->setContentOffset(savedOffset);
    scrollView->setFrame(savedFrame);
    return image;
}

namespace {
// The rows `fromPoint` to `fromPoint + heightPoints` of `image`, as an image of the same scale.
std::shared_ptr<UIImage> band(const UIImage& image, CGFloat fromPoint, CGFloat heightPoints) {
    const CGFloat scale = image.scale();
    // CGImage cropping counts in pixels while the caller gives points, hence the scale: at scale
    // 2, a band starting at point 100 starts at pixel 200.
    auto part = CGImageCreateWithImageInRect(
        image.CGImage(),
        CGRect{CGPoint{0, fromPoint * scale}, CGSize{image.size().width * scale, heightPoints * scale}});
    return part ? UIImage::imageWithCGImage(part, scale) : nullptr;
}
}  // namespace

std::shared_ptr<UIImage> ZBUtility::composeWithHeader(const std::shared_ptr<UIImage>& header,
                                                      const std::shared_ptr<UIImage>& content,
                                                      const std::shared_ptr<UIImage>& footer,
                                                      const std::vector<CGRect>& deleteSections) {
    // The header's width is a divisor below, so a header without width is refused along with
    // missing images.
    if (!header || !content || !footer || header->size().width <= 0) return nullptr;
    const CGFloat width = content->size().width;
    const CGFloat height = content->size().height;
    // One factor, taken from the header, scales both header and footer. The footer therefore keeps
    // its proportions when it is as wide as the header.
    const CGFloat k = width / header->size().width;
    CGFloat cut = 0;
    for (const auto& section : deleteSections) cut += section.size.height;
    const CGFloat headerHeight = std::ceil(k * header->size().height);
    // Take a 750 by 200 header, 375 by 1000 content, a 750 by 100 footer and one section at y 300,
    // 50 high. Then k is 0.5, the header takes 100 points, the footer 50, and the canvas is 100 +
    // 1000 + 50 - 50 = 1100 points high.
    const CGSize canvas{width,
                        std::ceil(k * header->size().height + height + k * footer->size().height - cut)};
    if (canvas.width <= 0 || canvas.height <= 0) return nullptr;

    UIGraphicsBeginImageContextWithOptions(canvas, false, 2.0);
    header->drawInRect(CGRect{CGPoint{0, 0}, CGSize{width, headerHeight}});
    if (deleteSections.empty()) {
        content->drawInRect(CGRect{CGPoint{0, headerHeight}, CGSize{width, std::ceil(height)}});
    } else {
        const CGRect& section = deleteSections.front();
        // In the same example above is 300, sectionEnd 350 and below 650. The lower band is drawn
        // at 100 + 300 = 400 and ends at 1050, exactly where the footer starts.
        const CGFloat above = std::ceil(section.origin.y);
        const CGFloat sectionEnd = section.origin.y + section.size.height;
        const CGFloat below = std::ceil(height - sectionEnd);
        // A section that starts at the top of the content leaves no upper band, and one that
        // reaches the end leaves no lower band, so each is drawn only when it has height.
        if (above > 0) {
            if (auto part = band(*content, 0, above))
                part->drawInRect(CGRect{CGPoint{0, headerHeight}, CGSize{width, above}});
        }
        if (below > 0) {
            if (auto part = band(*content, sectionEnd, below))
                part->drawInRect(CGRect{CGPoint{0, headerHeight + above}, CGSize{width, below}});
        }
    }
    // Drawn last on purpose: header and content are rounded up separately, so the content can
    // reach slightly past this start, and the footer covers the overlap. With a header of 100.5
    // and content of 200.4, the content ends at 302 and the footer starts at 301.
    footer->drawInRect(CGRect{CGPoint{0, std::ceil(k * header->size().height + height - cut)},
                              CGSize{width, std::ceil(k * footer->size().height)}});
    return UIGraphicsGetImageAndEndImageContext();
}

// ---- Medal explanations.

namespace {
ZBUtility::Explanation explanation(const std::string& title, const std::vector<std::string>& lines,
                                   bool leftAligned) {
    std::string content;
    // The line break goes in front of each line except the first, so the text does not end with
    // one.
    for (std::size_t i = 0; i < lines.size(); ++i) content += (i ? "\n" : "") + lines[i];
    return {title, content, leftAligned};
}
}  // namespace

// Carries both groups of medals, which the next two functions give separately with wording of
// their own; a changed band has to be edited here as well.
ZBUtility::Explanation ZBUtility::medalExplanation() {
    return explanation("勋章是什么？",
                       {"勋章是对成绩优秀或有进步学生的奖励", "成绩勋章：有绝对实力才能获得的荣誉",
                        "1、学神勋章：年级前(0%-5%]", "2、学霸勋章：年级前（5%-15%]",
                        "3、优秀勋章：年级前(15%-30%]", "4、良好勋章：年级前(30%-50%]", "",
                        "进步勋章：战胜过去的自己也是莫大的荣耀", "1、进步金牌：一鸣惊人，班级进步15名以上",
                        "2、进步银牌：刮目相看，班级内进步10-14名", "3、进步铜牌：进步可喜，班级内进步5-9名"},
                       false);
}

ZBUtility::Explanation ZBUtility::titleMedalExplanation() {
    return explanation("成绩勋章",
                       {"成绩勋章：有绝对实力才能获得的荣誉", "学神勋章：年级前0%-5%",
                        "学霸勋章：年级前5%-15%", "优秀勋章：年级前15%-30%", "良好勋章：年级前30%-50%"},
                       true);
}

// The ranges 5-9, 10-14 and from 15 up match the bands in getProgressMedalImage.
ZBUtility::Explanation ZBUtility::badgeMedalExplanation() {
    return explanation("进步勋章",
                       {"进步勋章：战胜过去的自己也是莫大的荣耀", "进步金牌：一鸣惊人，班级进步15名以上",
                        "进步银牌：刮目相看，班级内进步10-14名", "进步铜牌：进步可喜，班级内进步5-9名"},
                       true);
}
