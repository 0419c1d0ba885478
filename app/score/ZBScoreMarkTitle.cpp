#include "ZBScoreMarkTitle.h"

#include <algorithm>

#include "NSMutableAttributedString.h"
#include "NSTextAttachment.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "ZBPalette.h"

std::shared_ptr<NSAttributedString> ZBScoreMarkTitle::titleWithText(const std::string& text,
                                                                    double extraWidth) {
    auto title = std::make_shared<NSMutableAttributedString>();
    auto font = UIFont::systemFontOfSize(16);
    if (auto image = UIImage::imageNamed("mark_icon_default")) {
        auto attachment = std::make_shared<NSTextAttachment>();
        attachment->setImage(image);
        const CGSize size = image->size();
        // Centred on the line: the middle of the picture at about half the height of the capitals.
        const double y = (16 * 0.7 - size.height) / 2;
        attachment->setBounds(CGRectMake(0, y, size.width + extraWidth, size.height));
        title->appendAttributedString(*NSAttributedString::attributedStringWithAttachment(attachment));
    }
    title->appendAttributedString(NSAttributedString(
        text, {{NSFontAttributeName, font}, {NSForegroundColorAttributeName, ZBPalette::textDark()}}));
    return title;
}

std::string ZBScoreMarkTitle::dateOfTime(const std::string& time) {
    return time.substr(0, std::min<std::size_t>(10, time.size()));
}
