/*
 * Keeps a button's content in one table per property, keyed by control state, and copies what the
 * current state shows into child views. The setters and stateDidChange end in refreshContent,
 * which updates the views that exist and asks for layout. Layout then puts the image to the left
 * of the title inside the content insets, with the background image across the whole bounds. The
 * label and image view are made on demand, and making one calls refreshContent again, so the
 * member has to be set before that call or the two would recurse without end.
 */
#include "UIButton.h"

#include <algorithm>

#include "UIImageView.h"
#include "UILabel.h"

UIButton::UIButton(const CGRect& frame, UIButtonType type) : UIControl(frame), type_(type) {
    // The normal state needs a colour from the start, because the other states fall back to it
    // when they have none of their own.
    titleColors_[UIControlStateNormal] =
        type == UIButtonType::System ? UIColor::colorWithRGB(0, 122, 255) : UIColor::whiteColor();
}

const std::shared_ptr<UILabel>& UIButton::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = UILabel::create();
        titleLabel_->setFont(UIFont::systemFontOfSize(type_ == UIButtonType::System ? 15 : 18));
        titleLabel_->setTextAlignment(NSTextAlignment::Center);
        // With interaction off the label does not take touches, which leaves them to the button.
        titleLabel_->setUserInteractionEnabled(false);
        addSubview(titleLabel_);
        refreshContent();
    }
    return titleLabel_;
}

const std::shared_ptr<UIImageView>& UIButton::imageView() {
    if (!imageView_) {
        imageView_ = UIImageView::create();
        imageView_->setContentMode(UIViewContentMode::Center);
        imageView_->setUserInteractionEnabled(false);
        // Keeps the title in front when the image view is made second, so text stays readable
        // where edge insets make the two overlap.
        if (titleLabel_)
            insertSubviewBelow(imageView_, titleLabel_);
        else
            addSubview(imageView_);
        refreshContent();
    }
    return imageView_;
}

void UIButton::setTitle(const std::string& title, UIControlState state) {
    titles_[state] = title;
    refreshContent();
}

// Gives nullopt only if neither the state nor the normal state has a title, which refreshContent
// takes as nothing to show. An empty string counts as a title, so it stops the fall-back to the
// normal one.
std::optional<std::string> UIButton::titleForState(UIControlState state) const {
    auto it = titles_.find(state);
    if (it != titles_.end() && it->second) return it->second;
    it = titles_.find(UIControlStateNormal);
    return it != titles_.end() ? it->second : std::nullopt;
}

// A null title works as unset: lookup passes over a null entry and goes on to the normal state.
// The same holds for colours and images.
void UIButton::setAttributedTitle(std::shared_ptr<NSAttributedString> title, UIControlState state) {
    attributedTitles_[state] = std::move(title);
    refreshContent();
}

std::shared_ptr<NSAttributedString> UIButton::attributedTitleForState(UIControlState state) const {
    return lookup(attributedTitles_, state);
}

void UIButton::setTitleColor(std::shared_ptr<UIColor> color, UIControlState state) {
    titleColors_[state] = std::move(color);
    refreshContent();
}

std::shared_ptr<UIColor> UIButton::titleColorForState(UIControlState state) const {
    return lookup(titleColors_, state);
}

void UIButton::setImage(std::shared_ptr<UIImage> image, UIControlState state) {
    images_[state] = std::move(image);
    // Makes the view only when there is an image to show. The refresh that follows covers the case
    // where the view already existed and imageView() was not called.
    if (!imageView_ && currentImage()) imageView();
    refreshContent();
}

std::shared_ptr<UIImage> UIButton::imageForState(UIControlState state) const {
    return lookup(images_, state);
}

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state) {
    backgroundImages_[state] = std::move(image);
    if (!backgroundImageView_ && currentBackgroundImage()) {
        backgroundImageView_ = UIImageView::create();
        backgroundImageView_->setUserInteractionEnabled(false);
        // Index 0 puts the background behind the label and image, whichever of them was made
        // first.
        insertSubview(backgroundImageView_, 0);
    }
    refreshContent();
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(UIControlState state) const {
    return lookup(backgroundImages_, state);
}

std::string UIButton::currentTitle() const {
    // An attributed title wins over a plain one, even if it comes from the normal state while the
    // current state has a plain title of its own. refreshContent chooses in the same order, so
    // this matches what is on screen.
    if (auto attributed = currentAttributedTitle()) return attributed->string();
    return titleForState(state()).value_or("");
}

std::shared_ptr<NSAttributedString> UIButton::currentAttributedTitle() const {
    return attributedTitleForState(state());
}
std::shared_ptr<UIColor> UIButton::currentTitleColor() const {
    return titleColorForState(state());
}
std::shared_ptr<UIImage> UIButton::currentImage() const {
    return imageForState(state());
}
std::shared_ptr<UIImage> UIButton::currentBackgroundImage() const {
    return backgroundImageForState(state());
}

void UIButton::stateDidChange() {
    refreshContent();
}

void UIButton::refreshContent() {
    const bool hasTitle = currentAttributedTitle() || titleForState(state());
    if (hasTitle && !titleLabel_) {
        titleLabel();  // makes the label, which calls back here
        // The nested call has already done the full refresh, images and layout request included.
        return;
    }
    if (titleLabel_) {
        if (auto attributed = currentAttributedTitle()) {
            titleLabel_->setAttributedText(attributed);
        } else {
            // Written again on every refresh, so text put on the label directly lasts only until
            // the next state change or setter call.
            titleLabel_->setText(titleForState(state()).value_or(""));
            if (auto color = currentTitleColor()) titleLabel_->setTextColor(color);
        }
        // Hiding the label keeps its font and other settings for a state that has a title, and
        // makes titleSize report zero so that the image gets the space.
        titleLabel_->setHidden(!hasTitle);
    }
    if (imageView_) imageView_->setImage(currentImage());
    if (backgroundImageView_) backgroundImageView_->setImage(currentBackgroundImage());
    setNeedsLayout();
}

CGSize UIButton::titleSize() {
    if (!titleLabel_ || titleLabel_->isHidden()) return CGSizeZero;
    return titleLabel_->intrinsicContentSize();
}

CGSize UIButton::imageSize() const {
    auto image = currentImage();
    return image ? image->size() : CGSizeZero;
}

CGRect UIButton::contentRectForBounds(const CGRect& bounds) const {
    return UIEdgeInsetsInsetRect(bounds, contentEdgeInsets_);
}

namespace {
// Places a block of `size` in `area` by the control's alignments.
CGFloat alignedX(const CGRect& area, CGFloat width, UIControlContentHorizontalAlignment a) {
    switch (a) {
        // Fill starts at the left edge just like Left; the block is not stretched.
        case UIControlContentHorizontalAlignment::Left:
        case UIControlContentHorizontalAlignment::Fill:
            return area.origin.x;
        case UIControlContentHorizontalAlignment::Right:
            return CGRectGetMaxX(area) - width;
        case UIControlContentHorizontalAlignment::Center:
            break;
    }
    // A block wider than the area sticks out equally on both sides: width 120 in an area of 100
    // starts 10 to the left of it.
    return area.origin.x + (area.size.width - width) / 2;
}
CGFloat alignedY(const CGRect& area, CGFloat height, UIControlContentVerticalAlignment a) {
    switch (a) {
        case UIControlContentVerticalAlignment::Top:
        case UIControlContentVerticalAlignment::Fill:
            return area.origin.y;
        case UIControlContentVerticalAlignment::Bottom:
            return CGRectGetMaxY(area) - height;
        case UIControlContentVerticalAlignment::Center:
            break;
    }
    return area.origin.y + (area.size.height - height) / 2;
}
}  // namespace

namespace {
// An image larger than the content area is scaled down to fit it, keeping its shape, as the platform
// does (an avatar downloaded larger than its round button shows whole, not its middle).
CGSize fittedImageSize(CGSize image, const CGRect& content) {
    // Images that fit on both axes keep their size, so nothing is scaled up.
    if (image.width <= content.size.width && image.height <= content.size.height) return image;
    // The smaller ratio wins so that both sides fit: 80 x 40 in a 40 x 40 area gives min(0.5, 1) =
    // 0.5, hence 40 x 20. The tiny floor avoids dividing by a zero side, and the outer max keeps
    // the result from going negative when the insets exceed the button's size.
    const CGFloat fit =
        std::max<CGFloat>(0, std::min(content.size.width / std::max<CGFloat>(image.width, 1e-9),
                                      content.size.height / std::max<CGFloat>(image.height, 1e-9)));
    return {image.width * fit, image.height * fit};
}
}  // namespace

CGRect UIButton::imageRectForContentRect(const CGRect& content) {
    const CGSize image = fittedImageSize(imageSize(), content);
    const CGSize title = titleSize();
    const CGFloat total = image.width + title.width;
    const CGFloat startX = alignedX(content, total, contentHorizontalAlignment());
    CGRect r{{startX, alignedY(content, image.height, contentVerticalAlignment())}, image};
    // Edge insets act on the finished rect and do not move the other part. Left 10 with right -10
    // shifts the image by 10 and keeps its width.
    return UIEdgeInsetsInsetRect(r, imageEdgeInsets_);
}

CGRect UIButton::titleRectForContentRect(const CGRect& content) {
    const CGSize image = fittedImageSize(imageSize(), content);
    CGSize title = titleSize();
    // The title gets what the image leaves, and no more.
    title.width = std::min(title.width, std::max<CGFloat>(0, content.size.width - image.width));
    // With a 30 wide image and a 200 wide title in a content width of 100, the title is cut to 70,
    // the total is 100, and the title starts 30 from the content's left edge.
    const CGFloat total = image.width + title.width;
    const CGFloat startX = alignedX(content, total, contentHorizontalAlignment());
    CGRect r{{startX + image.width, alignedY(content, title.height, contentVerticalAlignment())}, title};
    return UIEdgeInsetsInsetRect(r, titleEdgeInsets_);
}

void UIButton::layoutSubviews() {
    UIControl::layoutSubviews();
    const CGRect content = contentRectForBounds(bounds());
    // The background ignores the content insets, which apply to the title and image only.
    if (backgroundImageView_) backgroundImageView_->setFrame(bounds());
    if (imageView_) {
        imageView_->setFrame(imageRectForContentRect(content));
        // An image larger than the content is shown shrunk to its fitted rect, not cut from its middle: the
        // image view's own centring is kept for every image that fits (the view's mode, unless a screen has
        // set its own).
        const CGSize natural = imageSize();
        const CGSize fitted = fittedImageSize(natural, content);
        const bool shrink = fitted.width < natural.width || fitted.height < natural.height;
        const UIViewContentMode mode = imageView_->contentMode();
        // Center is the mode imageView() sets, so only that one is switched; another mode was
        // chosen by a caller and stays.
        if (shrink && mode == UIViewContentMode::Center) {
            imageView_->setContentMode(UIViewContentMode::ScaleAspectFit);
            imageShrunk_ = true;
        } else if (!shrink && imageShrunk_ && mode == UIViewContentMode::ScaleAspectFit) {
            // Goes back to Center only after a switch made above, which imageShrunk_ records. A
            // ScaleAspectFit set by a screen on an image that was never shrunk is left alone.
            imageView_->setContentMode(UIViewContentMode::Center);
            imageShrunk_ = false;
        }
    }
    if (titleLabel_) titleLabel_->setFrame(titleRectForContentRect(content));
}

// The proposed size is ignored; the answer is the natural size. A 20 x 20 image, a 60 x 18 title
// and content insets of 10 left and right give 100 x 20. The background image sets a minimum
// before the insets are added, and title and image insets do not count.
CGSize UIButton::sizeThatFits(const CGSize&) {
    const CGSize image = imageSize();
    const CGSize title = titleSize();
    CGSize size{image.width + title.width, std::max(image.height, title.height)};
    if (auto background = currentBackgroundImage()) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    size.width += contentEdgeInsets_.left + contentEdgeInsets_.right;
    size.height += contentEdgeInsets_.top + contentEdgeInsets_.bottom;
    return size;
}

CGSize UIButton::intrinsicContentSize() {
    return sizeThatFits(CGSizeZero);
}

std::string UIButton::accessibilityLabel() const {
    // A label set by the caller comes first; otherwise the visible title is read out.
    std::string explicitLabel = UIView::accessibilityLabel();
    return explicitLabel.empty() ? currentTitle() : explicitLabel;
}

std::vector<std::pair<std::string, std::string>> UIButton::inspectionAttributes() const {
    std::vector<std::pair<std::string, std::string>> attrs;
    // The state is printed as its combined number, so highlighted and selected together show as 5.
    // The entries below appear only when they differ from an enabled, unselected button.
    attrs.emplace_back("state", std::to_string(state()));
    if (!isEnabled()) attrs.emplace_back("enabled", "NO");
    if (isSelected()) attrs.emplace_back("selected", "YES");
    return attrs;
}
