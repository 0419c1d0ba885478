// links: AppQuestion
// Arbitrary bytes as a question's teacher marks, in both formats the service sends ("remark2" and "remark"),
// and as a bare point list: mapped, split by picture and drawn onto a small sheet. Marks that are no JSON,
// wrong types, far-off or non-finite coordinates and huge point lists must draw nothing outside the sheet,
// never crash and never stall.
#include <cstddef>
#include <cstdint>
#include <string>

#include "UIColor.h"
#include "ZBQAQuestionModel.h"
#include "ZBTeacherMarks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ZBTeacherMarks::parsePointList(text);
    static const auto sheet = UIImage::imageWithColor(UIColor::whiteColor(), CGSizeMake(32, 24));
    for (int format = 0; format < 2; ++format) {
        ZBQAQuestionModel question;
        if (format == 0)
            question.setRemark2String(text);
        else
            question.setRemarkString(text);
        const ZBTeacherMarks marks = ZBTeacherMarks::ofQuestion(&question);
        ZBTeacherMarks::digestOfQuestion(&question);
        const ZBTeacherMarks first = marks.forPicture(0);
        ZBTeacherMarks::addNewRemark(first.newMarks, sheet);
        ZBTeacherMarks::addRemark(first.oldMarks, sheet);
    }
    ZBTeacherMarks::addPathWithPoints(text, sheet);
    return 0;
}
