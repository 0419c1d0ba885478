/*
 * Builds the strip below an exam with its two accent buttons and passes a tap on to the block set
 * for that button. The strip is made through create, then receives its exam and blocks; a tap
 * reads whichever exam and block are stored at that moment. A button whose block is unset does
 * nothing.
 */
#include "ZBScoreQueryExamCell.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UIImage+Ext.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "ZBPalette.h"

std::shared_ptr<ZBScoreQueryExamCell> ZBScoreQueryExamCell::create() {
    // The cell must be owned by a shared_ptr before setUp runs, because setUp calls
    // shared_from_this; that is why this work is not done in a constructor.
    auto cell = std::make_shared<ZBScoreQueryExamCell>();
    cell->setUp();
    return cell;
}

std::shared_ptr<UIButton> ZBScoreQueryExamCell::accentButton(const std::string& title, const CGRect& frame) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundImage(imageWithColor(ZBPalette::brandRed(), frame.size), UIControlStateNormal);
    button->setBackgroundImage(imageWithColor(ZBPalette::brandRedPressed(), frame.size),
                               UIControlStateHighlighted);
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    return button;
}

void ZBScoreQueryExamCell::setUp() {
    const double width = UIScreen::mainScreen().bounds().size.width;
    setFrame(CGRectMake(0, 0, width, 50));
    setBackgroundColor(ZBPalette::backgroundLight());
    auto line = UIView::create(CGRectMake(0, 49.75, width, 0.5));
    line->setBackgroundColor(ZBPalette::borderGrey());
    addSubview(line);
    // The 42 points are three gaps of 14: left edge, middle and right edge. At width 375 each
    // button is 166.5 wide, the first from 14 to 180.5 and the second from 194.5 to 361.
    const double buttonWidth = (width - 42) / 2;
    std::weak_ptr<ZBScoreQueryExamCell> weakSelf =
        std::static_pointer_cast<ZBScoreQueryExamCell>(shared_from_this());
    auto analyze = accentButton("分析报告", CGRectMake(14, 8.5, buttonWidth, 33));
    auto x = accentButton("X档案", CGRectMake((width + 14) / 2, 8.5, buttonWidth, 33));
    for (const auto& button : {analyze, x}) {
        button->layer()->setCornerRadius(2);
        // Without clipping, the square background image would cover the rounded corners.
        button->setClipsToBounds(true);
        addSubview(button);
    }
    analyze->addTarget(
        [weakSelf](UIControl&) {
            if (auto self = weakSelf.lock()) self->analyzeAction();
        },
        UIControlEventTouchUpInside, this);
    x->addTarget(
        [weakSelf](UIControl&) {
            if (auto self = weakSelf.lock()) self->xAction();
        },
        UIControlEventTouchUpInside, this);
}

void ZBScoreQueryExamCell::analyzeAction() {
    if (analyzeBlock_) analyzeBlock_(model_);
}

void ZBScoreQueryExamCell::xAction() {
    if (xBlock_) xBlock_(model_);
}
