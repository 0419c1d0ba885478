#pragma once
// ZBTeacherMarks: the teacher's marks on an answer sheet and how they are drawn. Two formats come from the
// service: the newer one (`remark2`, ZBQAQuestionModelNewRemarkItem) names the picture of each mark
// (`i`, from 0) and has rectangles, texts, freehand lines and three ticks; the older one (`remark`,
// ZBQAQuestionModelRemarkItem) has freehand lines and ticks drawn on every picture. When a question has
// any newer mark only the newer ones count.
//
// Marks are in the picture's own pixel coordinates (origin top left, y down), drawn in list order:
// strokes in (238,107,82), width 4, round caps and joins, nothing filled; texts in system font 36;
// ticks ("rightTag", "wrongTag", "hrightTag") at their natural size with their top-left corner at the
// mark's point. A point list is tokens separated by single spaces, each "x,y" (x before the first
// comma, y after the last; a token without a comma gives the same number twice; an empty token the
// point (0,0)); numbers are read as floats from their start, an unreadable or non-finite number is 0,
// and coordinates are held within ±1e6 so that no mark can stall the rasteriser.
//
// Threading: pure functions; drawing uses the calling thread's graphics context stack.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CGContext.h"
#include "CGGeometry.h"
#include "UIImage.h"
#include "ZBQAQuestionModelNewRemarkItem.h"
#include "ZBQAQuestionModelRemarkItem.h"

class ZBQAQuestionModel;

struct ZBTeacherMarks {
    using NewMarks = std::vector<std::shared_ptr<ZBQAQuestionModelNewRemarkItem>>;
    using OldMarks = std::vector<std::shared_ptr<ZBQAQuestionModelRemarkItem>>;

    // The marks of a question, taken once so that a drawing never reads the record again.
    NewMarks newMarks;
    OldMarks oldMarks;

    static ZBTeacherMarks ofQuestion(const ZBQAQuestionModel* question);
    bool empty() const { return newMarks.empty() && oldMarks.empty(); }
    // The marks that go onto picture `index` of the sheet.
    ZBTeacherMarks forPicture(std::size_t index) const;
    // A short digest of the marks' texts ("" without marks): marked pictures are cached under their
    // sheet's key plus this, so changed marks never show an old drawing.
    static std::string digestOfQuestion(const ZBQAQuestionModel* question);

    static std::vector<CGPoint> parsePointList(std::string_view text);
    // A number as the marks read it: the float at the start of the text, 0 when none or not finite.
    static float readNumber(std::string_view text);

    // Draws the marks into the current context, in picture coordinates.
    void drawInContext(CGContextRef context) const;

    // A copy of the picture (at its pixel size, scale 1) with the marks drawn.
    static std::shared_ptr<UIImage> addNewRemark(const NewMarks& marks,
                                                 const std::shared_ptr<UIImage>& image);
    static std::shared_ptr<UIImage> addRemark(const OldMarks& marks, const std::shared_ptr<UIImage>& image);
    static std::shared_ptr<UIImage> addPathWithPoints(const std::string& points,
                                                      const std::shared_ptr<UIImage>& image);
};
