/*
 * Shows one tall picture across the full screen width, in a scroll view whose content is exactly
 * as long as the scaled picture.
 */
#include "ZBScorePublishFlowViewController.h"

#include "UIImage.h"
#include "UIImageView.h"
#include "UIScreen.h"

void ZBScorePublishFlowViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setTitle("成绩发布流程");
    auto image = UIImage::imageNamed("publish_flow");
    const double width = UIScreen::mainScreen().bounds().size.width;
    const CGSize size = image ? image->size() : CGSizeMake(width, 0);
    auto imageView = UIImageView::create(image);
    // The height keeps the picture's proportions: 750 by 3000 on a 375-point wide screen gives
    // 1500. A missing picture gives a height of 0, and a picture of zero width skips the division.
    imageView->setFrame(CGRectMake(0, 0, width, size.width > 0 ? width * size.height / size.width : 0));
    rootScrollView()->setContentSize(imageView->frame().size);
    rootScrollView()->addSubview(imageView);
    contentView()->addSubview(rootScrollView());
}

const std::shared_ptr<UIScrollView>& ZBScorePublishFlowViewController::rootScrollView() {
    if (!rootScrollView_) {
        const CGRect screen = UIScreen::mainScreen().bounds();
        rootScrollView_ =
            UIScrollView::create(CGRectMake(0, 0, screen.size.width, screen.size.height - 20 - 44));
        rootScrollView_->setShowsVerticalScrollIndicator(false);
    }
    return rootScrollView_;
}
