/*
 * Builds the bar's views for one navigation item at a time and places them. showItem throws away
 * the previous item's views, makes new ones and lays them out at once; layoutSubviews then only
 * positions what showItem left in the members. The background view and title label live as long as
 * the bar, and setters for colour, style or image all end in updateBackground, which picks what is
 * painted.
 */
#include "UINavigationBar.h"

#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"

UINavigationBar::UINavigationBar(const CGRect& frame) : UIView(frame) {
    backgroundView_ = UIImageView::create();
    // Added first so that it lies behind everything else; updateBackground needs it to exist.
    addSubview(backgroundView_);
    updateBackground();
    titleLabel_ = UILabel::create();
    titleLabel_->setTextAlignment(NSTextAlignment::Center);
    titleLabel_->setFont(titleFont_);
    titleLabel_->setTextColor(titleColor_);
    addSubview(titleLabel_);
}

void UINavigationBar::setBarTintColor(std::shared_ptr<UIColor> color) {
    barTintColor_ = std::move(color);
    updateBackground();
}

void UINavigationBar::setBarStyle(UIBarStyle style) {
    barStyle_ = style;
    updateBackground();
}

// An image stands in for the colour entirely: its clear parts must let the content under the bar show.
void UINavigationBar::updateBackground() {
    // Stays null when there is an image, which clears the colour behind it. Otherwise the tint
    // wins over the bar style.
    std::shared_ptr<UIColor> color;
    if (!backgroundImage_) {
        color = barTintColor_                    ? barTintColor_
                : barStyle_ == UIBarStyle::Black ? UIColor::blackColor()
                                                 : UIColor::colorWithRGB(247, 247, 247);
    }
    backgroundView_->setBackgroundColor(std::move(color));
}

void UINavigationBar::setTitleTextAttributes(std::shared_ptr<UIFont> font, std::shared_ptr<UIColor> color) {
    // A null argument keeps the current font or colour.
    if (font) titleFont_ = std::move(font);
    if (color) titleColor_ = std::move(color);
    titleLabel_->setFont(titleFont_);
    titleLabel_->setTextColor(titleColor_);
}

void UINavigationBar::setBackgroundImage(std::shared_ptr<UIImage> image) {
    // Stored before updateBackground runs, since that reads it to decide whether a colour is
    // wanted.
    backgroundImage_ = image;
    std::static_pointer_cast<UIImageView>(backgroundView_)->setImage(std::move(image));
    updateBackground();
}

std::shared_ptr<UIView> UINavigationBar::viewForItem(const std::shared_ptr<UIBarButtonItem>& item) {
    // A custom view is used as it is, with its own size and no action attached here.
    if (item->customView()) return item->customView();
    auto button = UIButton::create(CGRectMake(0, 0, 44, kHeight));
    if (item->image()) button->setImage(item->image(), UIControlStateNormal);
    if (!item->title().empty()) {
        button->setTitle(item->title(), UIControlStateNormal);
        // The item's own tint, else the bar's (its own or inherited, system blue by default).
        button->setTitleColor(item->tintColor() ? item->tintColor() : tintColor(), UIControlStateNormal);
        button->titleLabel()->setFont(item->style() == UIBarButtonItemStyle::Done
                                          ? UIFont::boldSystemFontOfSize(17)
                                          : UIFont::systemFontOfSize(17));
        button->sizeToFit();
        CGRect f = button->frame();
        // Short titles still get a 44-point wide target: a fitted width of 30 becomes 44, one of
        // 70 stays 70.
        button->setFrame({f.origin, {std::max<CGFloat>(44, f.size.width), kHeight}});
    }
    button->setEnabled(item->isEnabled());
    // The button holds its item weakly, so a tap after the item has gone does nothing.
    std::weak_ptr<UIBarButtonItem> weak = item;
    button->addTarget(
        [weak](UIControl&) {
            if (auto i = weak.lock()) i->performAction();
        },
        UIControlEventTouchUpInside);
    return button;
}

void UINavigationBar::showItem(UINavigationItem* item, const std::optional<std::string>& backTitle,
                               std::function<void()> back) {
    // The old views must leave the hierarchy before the members are cleared, or they would stay on
    // the bar with nothing left to remove them.
    for (auto& v : leftViews_) v->removeFromSuperview();
    for (auto& v : rightViews_) v->removeFromSuperview();
    leftViews_.clear();
    rightViews_.clear();
    if (titleView_) titleView_->removeFromSuperview();
    titleView_.reset();
    if (backButton_) backButton_->removeFromSuperview();
    backButton_.reset();
    titleLabel_->setText(item ? item->title() : "");
    if (!item) return;
    if (item->titleView()) {
        titleView_ = item->titleView();
        addSubview(titleView_);
    }
    // The label keeps its text but is hidden while a title view takes its place.
    titleLabel_->setHidden(titleView_ != nullptr);
    for (auto& i : item->leftBarButtonItems()) {
        leftViews_.push_back(viewForItem(i));
        addSubview(leftViews_.back());
    }
    for (auto& i : item->rightBarButtonItems()) {
        rightViews_.push_back(viewForItem(i));
        addSubview(rightViews_.back());
    }
    // Left items replace the back button, and the item can also hide it.
    if (backTitle && leftViews_.empty() && !item->hidesBackButton()) {
        backButton_ = UIButton::create(CGRectMake(0, 0, 60, kHeight));
        backButton_->setTitle("‹ " + *backTitle, UIControlStateNormal);
        backButton_->setTitleColor(tintColor(), UIControlStateNormal);
        backButton_->titleLabel()->setFont(UIFont::systemFontOfSize(17));
        backButton_->setAccessibilityIdentifier("navigation.back");
        backButton_->sizeToFit();
        backButton_->addTarget(
            [back](UIControl&) {
                if (back) back();
            },
            UIControlEventTouchUpInside);
        addSubview(backButton_);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void UINavigationBar::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect b = bounds();
    backgroundView_->setFrame(b);
    // The controls sit in the bottom 44 points, leaving the rest for the status bar: a bar 64 high
    // gives a top of 20.
    const CGFloat top = b.size.height - kHeight;
    CGFloat left = 8, right = b.size.width - 8;
    if (backButton_) {
        CGSize s = backButton_->frame().size;
        backButton_->setFrame({{left, top}, {s.width, kHeight}});
        left += s.width;
    }
    for (auto& v : leftViews_) {
        CGSize s = v->frame().size;
        v->setFrame({{left, top + (kHeight - s.height) / 2}, s});
        left += s.width;
    }
    // Right items run inwards from the edge, so the first one in the list is the outermost.
    for (auto& v : rightViews_) {
        CGSize s = v->frame().size;
        right -= s.width;
        v->setFrame({{right, top + (kHeight - s.height) / 2}, s});
    }
    // The wider side is reserved on both sides so that the title stays centred. In a bar 320 wide
    // with a 70-point back button and no right items, left is 78 and the right margin 8, so the
    // title gets 78 on each side and is 164 wide. The lower limit of 0 avoids a negative width
    // when the items meet.
    const CGFloat side = std::max(left, b.size.width - right);
    const CGRect titleArea{{side, top}, {std::max<CGFloat>(0, b.size.width - 2 * side), kHeight}};
    titleLabel_->setFrame(titleArea);
    if (titleView_) {
        CGSize s = titleView_->frame().size;
        // The title view keeps its own size and is centred on the whole bar, whatever room the
        // items take.
        titleView_->setFrame({{(b.size.width - s.width) / 2, top + (kHeight - s.height) / 2}, s});
    }
}
