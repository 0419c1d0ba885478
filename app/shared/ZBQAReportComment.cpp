/*
 * Creates the comment label and fills it. Both steps take the same font size and colour, so a
 * change to either must be made in makeLabel and in show.
 */
#include "ZBQAReportComment.h"

#include "NSAttributedString.h"
#include "NSParagraphStyle.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "ZBPalette.h"

namespace {

std::shared_ptr<UIColor> commentColor() {
    return ZBPalette::textGrey();
}

}  // namespace

std::shared_ptr<UILabel> ZBQAReportComment::makeLabel() {
    auto label = UILabel::create();
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTextColor(commentColor());
    label->setNumberOfLines(0);
    return label;
}

void ZBQAReportComment::show(UILabel& label, const std::string& comment) {
    if (comment.empty()) {
        label.setText("");
        return;
    }
    // Line spacing can only travel in a paragraph style, which is why the comment is set as
    // attributed text instead of plain text.
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(6);
    NSAttributes attributes{{NSFontAttributeName, UIFont::systemFontOfSize(12)},
                            {NSForegroundColorAttributeName, commentColor()},
                            {NSParagraphStyleAttributeName, style}};
    label.setAttributedText(std::make_shared<NSAttributedString>(comment, attributes));
}
