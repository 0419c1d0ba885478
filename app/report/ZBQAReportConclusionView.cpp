/*
 * Shows an exam comment as bulleted paragraphs in a rounded white card and reports the height the
 * card needs. updateViewWithViewModel builds the styled text, measures it at the label's present
 * width, keeps the result in contentHeight_ and asks for a constraint pass, in which
 * updateConstraints pins the label to that height. The returned height and the constraints use the
 * same inset constants, so a changed inset moves both together.
 */
#include "ZBQAReportConclusionView.h"

#include "ConstraintMaker.h"
#include "NSMutableAttributedString.h"
#include "NSParagraphStyle.h"
#include "NSTextAttachment.h"
#include "RichTextLabel.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage+Ext.h"
#include "UIImageView.h"
#include "ZBPalette.h"
#include "ZBQAAllReportViewModel.h"

namespace {

// The bullet: a 4-point yellow dot at the left of a 14-point box centred on a line of system font 12.
std::shared_ptr<NSAttributedString> bullet() {
    const double box = ZBQAReportConclusionView::bulletBox;
    auto holder = UIView::create(CGRectMake(0, 0, box, box));
    auto dot = UIImageView::create(circleImageWithColor(ZBPalette::amber(), CGSizeMake(4, 4)));
    dot->setFrame(CGRectMake(0, (box - 4) / 2, 4, 4));
    holder->addSubview(dot);
    return NSAttributedString::attributedStringWithAttachment(
        NSTextAttachment::attachmentWithView(holder, CGSizeMake(box, box), 12));
}

}  // namespace

std::shared_ptr<ZBQAReportConclusionView> ZBQAReportConclusionView::create() {
    auto view = std::make_shared<ZBQAReportConclusionView>();
    view->addSubview(view->conclusionLabel());
    view->setNeedsUpdateConstraints();
    return view;
}

ZBQAReportConclusionView::ZBQAReportConclusionView() {
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(10);
}

const std::shared_ptr<RichTextLabel>& ZBQAReportConclusionView::conclusionLabel() {
    if (!conclusionLabel_) {
        conclusionLabel_ = RichTextLabel::create();
        conclusionLabel_->setNumberOfLines(0);
        conclusionLabel_->setVerticalAlignment(RichTextVerticalAlignment::Top);
    }
    return conclusionLabel_;
}

void ZBQAReportConclusionView::updateConstraints() {
    conclusionLabel()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(topInset);
        make.left().equalTo(sideInset);
        make.right().equalTo(-sideInset);
        make.bottom().equalTo(-bottomInset);
        // Without text contentHeight_ is 0 and the height is left out, so the label isn't forced
        // to a height of 0.
        if (contentHeight_ > 0) make.height().equalTo(contentHeight_);
    });
    UIView::updateConstraints();
}

std::shared_ptr<NSAttributedString> ZBQAReportConclusionView::conclusionText(const std::string& comment) {
    auto text = std::make_shared<NSMutableAttributedString>();
    // An empty comment has to give no pieces: the split yields at least one piece for whatever it
    // is given, which would leave a lone bullet on the card. "a\nb" gives "a" and "b".
    const auto pieces = comment.empty() ? std::vector<std::string>{} : [&] {
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t end; (end = comment.find('\n', start)) != std::string::npos; start = end + 1)
            parts.push_back(comment.substr(start, end - start));
        parts.push_back(comment.substr(start));
        return parts;
    }();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        text->appendAttributedString(*bullet());
        text->appendAttributedString(NSAttributedString(pieces[i] + (i + 1 < pieces.size() ? "\n" : "")));
    }
    // Styling waits until the pieces are all in, because the range is taken from the finished
    // length and the bullets need the paragraph style too.
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(3);
    style->setParagraphSpacing(5);
    style->setHeadIndent(bulletBox);
    text->addAttributes({{NSFontAttributeName, UIFont::systemFontOfSize(12)},
                         {NSForegroundColorAttributeName, ZBPalette::textGrey()},
                         {NSParagraphStyleAttributeName, style}},
                        NSRange{0, text->length()});
    return text;
}

double ZBQAReportConclusionView::updateViewWithViewModel(const ZBQAAllReportViewModel& viewModel) {
    const auto& model = viewModel.model();
    auto text = conclusionText(model ? model->examJudge().value_or("") : "");
    const double width = conclusionLabel()->frame().size.width;
    contentHeight_ = text->length() ? text->boundingRectWithSize(CGSizeMake(width, 0)).size.height : 0;
    // The label must wrap at the width used for measuring; at another width the lines could break
    // elsewhere and contentHeight_ would no longer fit them.
    conclusionLabel()->setPreferredMaxLayoutWidth(width);
    conclusionLabel()->setAttributedText(text);
    setNeedsUpdateConstraints();
    setNeedsLayout();
    // Text 52 points high gives 52 + 45 + 30 = 127; no text gives 75.
    return contentHeight_ + topInset + bottomInset;
}
