/*
 * Rearranges a button's image and title through edge insets and transforms alone, so the button
 * keeps its own layout pass and the subviews are not replaced.
 */
#include "NSAttributedString.h"
#include "UIButton+Margin.h"
#include "UIImageView.h"
#include "UILabel.h"

void addTitleMarginToImageWithPadding(UIButton& button, CGFloat p) {
    // Widens the content by p on the left, then the image insets pull the image back by p, leaving
    // the gap before the title.
    button.setContentEdgeInsets(UIEdgeInsetsMake(0, p, 0, 0));
    button.setImageEdgeInsets(UIEdgeInsetsMake(0, -p, 0, p));
}

void reverseTitleAndImage(UIButton& button) {
    auto mirror = CGAffineTransformMakeScale(-1, 1);
    // Mirroring the button swaps the two sides; mirroring label and image again makes each
    // readable.
    button.setTransform(mirror);
    button.titleLabel()->setTransform(mirror);
    button.imageView()->setTransform(mirror);
}

void verticalImageAndTitleWithPadding(UIButton& button, CGFloat p) {
    auto image = button.currentImage();
    CGSize imageSize = image ? image->size() : CGSizeZero;
    std::string title = button.currentTitle();
    CGSize titleSize = CGSizeZero;
    if (!title.empty()) {
        NSAttributes attributes;
        if (auto font = button.titleLabel()->font()) attributes.emplace(NSFontAttributeName, font);
        titleSize = boundingRectWithSize(title, CGSizeMake(100000, 100000),
                                         NSStringDrawingUsesLineFragmentOrigin, attributes)
                        .size;
    }
    // Image 20 × 20, title 40 × 10, p 5: bottom 15 and right -40.
    button.setContentEdgeInsets(UIEdgeInsetsMake(0, 0, titleSize.height + p, -titleSize.width));
    button.setTitleEdgeInsets(
        UIEdgeInsetsMake(0, -imageSize.width, -imageSize.height - titleSize.height - 2 * p, titleSize.width));
}
