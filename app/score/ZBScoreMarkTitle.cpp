#include "ZBScoreMarkTitle.h"

#include <algorithm>

#include "NSMutableAttributedString.h"
#include "NSTextAttachment.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "ZBPalette.h"

std::shared_ptr<NSAttributedString> ZBScoreMarkTitle::titleWithText(const std::string& text,
                                                                    double extraWidth) {
    auto title = std::make_shared<NSMutableAttributedString>();
    auto font = UIFont::systemFontOfSize(16);
    if (auto image = UIImage::imageNamed("mark_icon_default")) {
        // The picture at the left of a box `extraWidth` wider, so that the space stays between the mark
        // and the title (an image attachment would stretch the picture over the whole box).
        const CGSize size = image->size();
        auto box = UIView::create(CGRectMake(0, 0, size.width + extraWidth, size.height));
        auto mark = UIImageView::create(image);
        mark->setFrame(CGRectMake(0, 0, size.width, size.height));
        box->addSubview(mark);
        title->appendAttributedString(*NSAttributedString::attributedStringWithAttachment(
            NSTextAttachment::attachmentWithView(box, box->bounds().size, 16)));
    }
    title->appendAttributedString(NSAttributedString(
        text, {{NSFontAttributeName, font}, {NSForegroundColorAttributeName, ZBPalette::textDark()}}));
    return title;
}

std::string ZBScoreMarkTitle::dateOfTime(const std::string& time) {
    return time.substr(0, std::min<std::size_t>(10, time.size()));
}
