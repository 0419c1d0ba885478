/*
 * Selects a teacher's marks for a picture and draws them. Marks come in a new and an old format,
 * and ofQuestion falls back to the old one only when there are no new marks. forPicture then
 * narrows them to one picture and drawInContext paints them. The add functions wrap their marks in
 * a ZBTeacherMarks and get the drawn picture from ZBCombinedPicture.
 */
#include "ZBTeacherMarks.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Crypto.h"
#include "NSAttributedString.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIGraphics.h"
#include "ZBCombinedPicture.h"
#include "ZBPalette.h"
#include "ZBQAQuestionModel.h"
#include "ZBReportNumbers.h"

namespace {

constexpr double kCoordinateLimit = 1e6;

// The two formats number their types differently: 3 is a line in the new format but the "wrongTag"
// image in the old one. A mark must therefore go to the draw function of its own format.
enum NewMarkType : long long {
    NewRectangle = 1,
    NewText = 2,
    NewLine = 3,
    NewRight = 4,
    NewWrong = 5,
    NewHalf = 6
};
enum OldMarkType : long long { OldLine = 1, OldRight = 2, OldWrong = 3, OldHalf = 4 };

const std::shared_ptr<UIColor>& markColor() {
    static auto color = ZBPalette::brandRed();
    return color;
}

// Keeps drawing within a finite range: 2e6 becomes 1e6, and infinity or NaN becomes 0. NaN needs
// the separate test because clamp would let it through.
double coordinate(float value) {
    if (!std::isfinite(value)) return 0;
    return std::clamp(static_cast<double>(value), -kCoordinateLimit, kCoordinateLimit);
}

double coordinate(const Value& value) {
    return coordinate(ZBReportNumbers::single(value));
}

void beginStroke(CGContextRef context) {
    CGContextSetStrokeColorWithColor(context, markColor());
    CGContextSetLineWidth(context, 4.0);
    CGContextSetLineCap(context, kCGLineCapRound);
    CGContextSetLineJoin(context, kCGLineJoinRound);
}

void strokePoints(CGContextRef context, std::string_view text) {
    auto points = ZBTeacherMarks::parsePointList(text);
    // A single point makes no line, so nothing is drawn.
    if (points.size() < 2) return;
    beginStroke(context);
    CGContextBeginPath(context);
    CGContextMoveToPoint(context, points[0].x, points[0].y);
    for (std::size_t k = 1; k < points.size(); ++k)
        CGContextAddLineToPoint(context, points[k].x, points[k].y);
    CGContextStrokePath(context);
}

// The point is the image's top left corner, not its centre. A missing image draws nothing.
void drawTick(const char* name, double x, double y) {
    auto tick = UIImage::imageNamed(name);
    if (tick) tick->drawAtPoint(CGPointMake(x, y));
}

void drawNew(CGContextRef context, const ZBQAQuestionModelNewRemarkItem& mark) {
    const double x = coordinate(mark.x()), y = coordinate(mark.y());
    switch (mark.type()) {
        case NewRectangle:
            beginStroke(context);
            // Width and height pass through the same limits as the position.
            CGContextStrokeRect(context, CGRectMake(x, y, coordinate(mark.w()), coordinate(mark.h())));
            break;
        case NewText: {
            NSAttributes attributes;
            attributes.emplace(NSFontAttributeName, UIFont::systemFontOfSize(36));
            attributes.emplace(NSForegroundColorAttributeName, markColor());
            drawAtPoint(mark.content().value_or(""), CGPointMake(x, y), attributes);
            break;
        }
        case NewLine:
            strokePoints(context, mark.content().value_or(""));
            break;
        case NewRight:
            drawTick("rightTag", x, y);
            break;
        case NewWrong:
            drawTick("wrongTag", x, y);
            break;
        case NewHalf:
            drawTick("hrightTag", x, y);
            break;
        // An unknown type is skipped without affecting the other marks.
        default:
            break;
    }
}

void drawOld(CGContextRef context, const ZBQAQuestionModelRemarkItem& mark) {
    const double x = coordinate(mark.x()), y = coordinate(mark.y());
    switch (mark.type()) {
        case OldLine:
            strokePoints(context, mark.points().value_or(""));
            break;
        case OldRight:
            drawTick("rightTag", x, y);
            break;
        case OldWrong:
            drawTick("wrongTag", x, y);
            break;
        case OldHalf:
            drawTick("hrightTag", x, y);
            break;
        default:
            break;
    }
}

std::shared_ptr<UIImage> drawnCopy(const ZBTeacherMarks& marks, const std::shared_ptr<UIImage>& image) {
    return ZBCombinedPicture::stitch({image}, {marks}, 0, false);
}

}  // namespace

ZBTeacherMarks ZBTeacherMarks::ofQuestion(const ZBQAQuestionModel* question) {
    ZBTeacherMarks marks;
    if (!question) return marks;
    if (auto items = question->remark2Arr()) marks.newMarks = std::move(*items);
    if (marks.newMarks.empty())
        if (auto items = question->remarkArr()) marks.oldMarks = std::move(*items);
    return marks;
}

// New marks carry a picture number and are filtered by it; old marks are not filtered, so every
// picture gets all of them. If there are new marks but none for this picture, the result is empty
// and the old marks are not used instead.
ZBTeacherMarks ZBTeacherMarks::forPicture(std::size_t index) const {
    ZBTeacherMarks result;
    if (!newMarks.empty()) {
        for (const auto& mark : newMarks) {
            if (!mark) continue;
            const double i = ZBReportNumbers::real(mark->i());
            // Compared as a whole number in floating point: a page number past what an index can hold
            // (1e308) names no picture, where a conversion of it would be undefined.
            if (std::isfinite(i) && i >= 0 && std::floor(i) == static_cast<double>(index))
                result.newMarks.push_back(mark);
        }
        return result;
    }
    result.oldMarks = oldMarks;
    return result;
}

// Gives 16 hex digits that change with either mark string, or an empty text when there are no
// marks. The line break between the strings keeps "ab" plus "" distinct from "a" plus "b".
std::string ZBTeacherMarks::digestOfQuestion(const ZBQAQuestionModel* question) {
    if (!question) return "";
    const std::string newer = question->remark2String().value_or("");
    const std::string older = question->remarkString().value_or("");
    if (newer.empty() && older.empty()) return "";
    return md5Hex(newer + "\n" + older).substr(0, 16);
}

// from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand. Text
// after the number is ignored, so "12.5px" gives 12.5, while unreadable or out-of-range text gives
// 0.
float ZBTeacherMarks::readNumber(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) ++start;
    if (start < text.size() && text[start] == '+') ++start;
    float value = 0;
    auto result = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value)) return 0;
    return value;
}

// Points are separated by spaces and coordinates by commas: "10,20 30,40" gives (10,20) and
// (30,40).
std::vector<CGPoint> ZBTeacherMarks::parsePointList(std::string_view text) {
    std::vector<CGPoint> points;
    if (text.empty()) return points;
    // One more than the number of spaces is exactly the number of tokens, so the vector does not
    // grow in the loop.
    points.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), ' ')) + 1);
    std::size_t begin = 0;
    while (true) {
        std::size_t end = text.find(' ', begin);
        std::string_view token =
            text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        // x is taken before the first comma and y after the last, so "1,2,3" gives (1,3), and a
        // token without a comma, such as "7", gives (7,7).
        const std::size_t first = token.find(','), last = token.rfind(',');
        const float x = readNumber(first == std::string_view::npos ? token : token.substr(0, first));
        const float y = readNumber(last == std::string_view::npos ? token : token.substr(last + 1));
        points.push_back(CGPointMake(coordinate(x), coordinate(y)));
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    return points;
}

void ZBTeacherMarks::drawInContext(CGContextRef context) const {
    if (!context) return;
    for (const auto& mark : newMarks) {
        if (!mark) continue;
        // Saving and restoring around each mark keeps its stroke colour, width and line ends from
        // carrying over to the next one.
        CGContextSaveGState(context);
        drawNew(context, *mark);
        CGContextRestoreGState(context);
    }
    for (const auto& mark : oldMarks) {
        if (!mark) continue;
        CGContextSaveGState(context);
        drawOld(context, *mark);
        CGContextRestoreGState(context);
    }
}

std::shared_ptr<UIImage> ZBTeacherMarks::addNewRemark(const NewMarks& marks,
                                                      const std::shared_ptr<UIImage>& image) {
    ZBTeacherMarks all;
    all.newMarks = marks;
    return drawnCopy(all, image);
}

std::shared_ptr<UIImage> ZBTeacherMarks::addRemark(const OldMarks& marks,
                                                   const std::shared_ptr<UIImage>& image) {
    ZBTeacherMarks all;
    all.oldMarks = marks;
    return drawnCopy(all, image);
}

// Wraps the point text as a line mark of the old format, so it goes through the same parsing and
// limits as a stored one.
std::shared_ptr<UIImage> ZBTeacherMarks::addPathWithPoints(const std::string& points,
                                                           const std::shared_ptr<UIImage>& image) {
    auto mark = std::make_shared<ZBQAQuestionModelRemarkItem>();
    mark->setType(OldLine);
    mark->setPoints(points);
    return addRemark({mark}, image);
}
