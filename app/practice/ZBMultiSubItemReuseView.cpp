/*
 * Lays out a sub-question as a vertical chain in a scroll view and fills it on demand. create()
 * builds the subviews and constraints once; renderWithStem can then be called again for another
 * sub-question, since it replaces the stem text and has the choice list rebuild its rows.
 */
#include "ZBMultiSubItemReuseView.h"

#include "ConstraintMaker.h"
#include "NSMutableAttributedString.h"
#include "NSParagraphStyle.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIScreen.h"
#include "ZBPalette.h"
#include "ZBPracticeViewUtil.h"

std::shared_ptr<ZBMultiSubItemReuseView> ZBMultiSubItemReuseView::create() {
    auto view = std::make_shared<ZBMultiSubItemReuseView>();
    view->build();
    return view;
}

void ZBMultiSubItemReuseView::build() {
    // Leaves 14 points at each side: a 375-point screen gives 347. The label needs the width to
    // wrap its lines and work out its height.
    const CGFloat width = UIScreen::mainScreen().bounds().size.width - 28;
    itemLabel_ = RichTextLabel::create();
    itemLabel_->setNumberOfLines(0);
    itemLabel_->setPreferredMaxLayoutWidth(width);
    separator_ = UIView::create();
    separator_->setBackgroundColor(ZBPalette::separatorGrey());
    selectionView_ = ZBPracticeAnswerSelectionView::create();
    addSubview(itemLabel_);
    addSubview(separator_);
    addSubview(selectionView_);
    auto self = shared();
    itemLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(self).offset(12);
        make.left().equalTo(self).offset(14);
        make.width().equalTo(width);
    });
    separator_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(itemLabel_, Attribute::Bottom).offset(12);
        make.left().right().equalTo(itemLabel_);
        make.height().equalTo(0.5);
    });
    selectionView_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(separator_, Attribute::Bottom).offset(15);
        make.left().right().equalTo(itemLabel_);
        // Closes the chain from top to bottom, which gives the scroll view its content height;
        // without it a long page could not scroll.
        make.bottom().equalTo(self);
    });
}

void ZBMultiSubItemReuseView::renderWithStem(const ZBPracticeProblemItems& stem,
                                             const ZBPracticeAnswerSelectionView::Options& options,
                                             long problemType) {
    NSMutableAttributedString text;
    ZBPracticeViewUtil::layoutContent(stem, 0, text);
    auto style = std::make_shared<NSMutableParagraphStyle>();
    style->setLineSpacing(6);
    const NSRange all{0, text.length()};
    // Styled only after layoutContent has filled the text, so that the range covers the whole
    // stem.
    text.addAttribute(NSFontAttributeName, UIFont::systemFontOfSize(14), all);
    text.addAttribute(NSForegroundColorAttributeName, ZBPalette::textDark(), all);
    text.addAttribute(NSParagraphStyleAttributeName, style, all);
    itemLabel_->setAttributedText(std::make_shared<NSAttributedString>(text));
    selectionView_->renderViewWithOptions(options, problemType == 2);
    setNeedsLayout();
}
