/*
 * Builds a table row out of views made on demand and places them in one layout pass. The accessors
 * create the labels and image view inside the content view on first use; accessories, backgrounds
 * and the separator line are direct subviews of the cell itself. Most setters only store state,
 * swap views and ask for layout, and layoutSubviews then works out the frames. Selection goes
 * another way: setSelected and setHighlighted both lead to updateSelectionLook, which puts the
 * selected background in or takes it out at once.
 */
#include "UITableViewCell.h"

#include "UIImageView.h"
#include "UILabel.h"

namespace {
constexpr CGFloat kAccessoryWidth = 33;  // the built-in accessories' column, right margin included
constexpr CGFloat kImageTextGap = 15;
}  // namespace

UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(UIColor::whiteColor());
    // Called for its side effect: the content view becomes the first subview, so accessories and
    // the separator are added above it.
    contentView();
}

const std::shared_ptr<UIView>& UITableViewCell::contentView() {
    if (!contentView_) {
        contentView_ = UIView::create(bounds());
        addSubview(contentView_);
    }
    return contentView_;
}

// Asking for the label creates it, so code that only wants to know whether there is a title tests
// textLabel_ instead, as layoutSubviews does. The font follows the style once, at creation; a font
// set later by the caller is not overwritten here.
const std::shared_ptr<UILabel>& UITableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = UILabel::create();
        textLabel_->setFont(UIFont::systemFontOfSize(style_ == UITableViewCellStyle::Subtitle ? 16 : 17));
        contentView()->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<UILabel> UITableViewCell::detailTextLabel() {
    // Callers must expect null here, whatever they do with the other accessors.
    if (style_ == UITableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = UILabel::create();
        const bool small = style_ == UITableViewCellStyle::Subtitle || style_ == UITableViewCellStyle::Value2;
        detailTextLabel_->setFont(UIFont::systemFontOfSize(small ? 12 : 17));
        if (style_ == UITableViewCellStyle::Value1)
            detailTextLabel_->setTextColor(UIColor::colorWithRGB(142, 142, 147));
        if (style_ == UITableViewCellStyle::Value1)
            detailTextLabel_->setTextAlignment(NSTextAlignment::Right);
        contentView()->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

const std::shared_ptr<UIImageView>& UITableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = UIImageView::create();
        contentView()->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

// The type is stored even while a custom accessory view hides it, so that
// setAccessoryView(nullptr) can bring the mark back. The old mark goes first, which covers both a
// change of type and a change to None.
void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type) {
    accessoryType_ = type;
    if (builtinAccessory_) {
        builtinAccessory_->removeFromSuperview();
        builtinAccessory_.reset();
    }
    if (type != UITableViewCellAccessoryType::None && !accessoryView_) {
        auto mark = UILabel::create();
        // Checkmark has its own glyph and colour; each other type that gets this far draws the
        // same chevron.
        mark->setText(type == UITableViewCellAccessoryType::Checkmark ? "✓" : "›");
        mark->setFont(UIFont::systemFontOfSize(20));
        mark->setTextColor(type == UITableViewCellAccessoryType::Checkmark
                               ? UIColor::colorWithRGB(0, 122, 255)
                               : UIColor::colorWithRGB(199, 199, 204));
        mark->setTextAlignment(NSTextAlignment::Center);
        builtinAccessory_ = mark;
        addSubview(builtinAccessory_);
    }
    setNeedsLayout();
}

void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) {
        // The custom view takes the place of the built-in mark. Both would otherwise sit at the
        // right edge, one over the other.
        if (builtinAccessory_) {
            builtinAccessory_->removeFromSuperview();
            builtinAccessory_.reset();
        }
        addSubview(accessoryView_);
    } else {
        // With the custom view gone, running the stored type through its setter again rebuilds the
        // mark, for example the tick of a cell whose type was Checkmark all along.
        setAccessoryType(accessoryType_);
    }
    setNeedsLayout();
}

void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 is the very back, so the background also stays behind a selected background that is
    // already showing.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void UITableViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view) {
    // The old view is taken out before the pointer is replaced, since updateSelectionLook knows
    // only the current one. That call then shows the new view at once if the cell is selected or
    // highlighted.
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    updateSelectionLook();
}

// The animated argument is unnamed and unused: the look changes at once.
void UITableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    updateSelectionLook();
}

void UITableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    updateSelectionLook();
}

// Either flag is enough to show the look, so a cell that loses its highlight while selected keeps
// it. Selection style None suppresses the look but leaves both flags as they were set.
void UITableViewCell::updateSelectionLook() {
    const bool show = (selected_ || highlighted_) && selectionStyle_ != UITableViewCellSelectionStyle::None;
    // The custom view is picked up even when nothing is to be shown, because the branch below
    // needs it to take it out. The grey default is made only when it is first needed.
    std::shared_ptr<UIView> look = selectedBackgroundView_;
    if (!look && show) {
        if (!defaultSelectedBackground_) {
            defaultSelectedBackground_ = UIView::create();
            defaultSelectedBackground_->setBackgroundColor(UIColor::colorWithRGB(217, 217, 217));
        }
        look = defaultSelectedBackground_;
    }
    // This has to come before the return below. When a cell without a custom view is deselected,
    // look is null, and the grey view would otherwise stay in the cell.
    if (defaultSelectedBackground_ && look != defaultSelectedBackground_)
        defaultSelectedBackground_->removeFromSuperview();
    if (!look) return;
    if (show) {
        // A view already in place is not inserted again when, say, a highlight turns into a
        // selection; only its frame is refreshed.
        if (look->superviewPointer() != this) {
            // Above the background view, below the content.
            insertSubviewBelow(look, contentView());
        }
        look->setFrame(bounds());
    } else if (look->superviewPointer() == this) {
        look->removeFromSuperview();
    }
    if (textLabel_) textLabel_->setHighlighted(show);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(show);
}

// The width taken from the content view on the right. A custom view 51 wide takes 66, its own
// width plus a margin of 15; with no accessory the content has the full width.
CGFloat UITableViewCell::accessoryWidth() const {
    if (accessoryView_) return accessoryView_->frame().size.width + 15;
    return builtinAccessory_ ? kAccessoryWidth : 0;
}

void UITableViewCell::setSeparatorLook(bool visible, std::shared_ptr<UIColor> color,
                                       const UIEdgeInsets& tableInset) {
    // An inset set on the cell itself wins over the table's, however often the table calls this.
    if (!hasOwnSeparatorInset_) separatorInset_ = tableInset;
    if (!separatorLine_) {
        separatorLine_ = UIView::create();
        separatorLine_->setUserInteractionEnabled(false);
        addSubview(separatorLine_);
    }
    separatorLine_->setHidden(!visible);
    separatorLine_->setBackgroundColor(std::move(color));
    setNeedsLayout();
}

void UITableViewCell::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect b = bounds();
    const CGFloat accessory = accessoryWidth();
    // The content view is framed first because the labels below are laid out in its bounds. In a
    // cell 320 wide with a built-in mark it gets 287.
    contentView()->setFrame({{0, 0}, {std::max<CGFloat>(0, b.size.width - accessory), b.size.height}});
    if (backgroundView_) backgroundView_->setFrame(b);
    // Only a view that is now in the cell is resized; updateSelectionLook sets the frame of one
    // inserted later.
    if (selectedBackgroundView_ && selectedBackgroundView_->superviewPointer() == this)
        selectedBackgroundView_->setFrame(b);
    if (accessoryView_) {
        CGSize s = accessoryView_->frame().size;
        accessoryView_->setFrame({{b.size.width - 15 - s.width, (b.size.height - s.height) / 2}, s});
    }
    // The mark is 10 narrower than its column, which leaves the right margin: at width 320 it runs
    // from 287 to 310.
    if (builtinAccessory_)
        builtinAccessory_->setFrame(
            {{b.size.width - kAccessoryWidth, 0}, {kAccessoryWidth - 10, b.size.height}});
    if (separatorLine_) {
        const CGFloat left = separatorInset_.left;
        separatorLine_->setFrame({{left, b.size.height - 0.5},
                                  {std::max<CGFloat>(0, b.size.width - left - separatorInset_.right), 0.5}});
        // Repeated on each pass because accessories added after the line would otherwise lie above
        // it.
        bringSubviewToFront(separatorLine_);
    }

    // The style's own parts, in the content view.
    const CGRect content = contentView()->bounds();
    // The left edge of the text. An image 29 wide moves it from 15 to 15 + 29 + 15 = 59; an image
    // view without an image takes no room.
    CGFloat x = 15;
    if (imageView_ && imageView_->image()) {
        CGSize s = imageView_->image()->size();
        imageView_->setFrame({{x, (content.size.height - s.height) / 2}, s});
        x += s.width + kImageTextGap;
    } else if (imageView_) {
        imageView_->setFrame(CGRectZero);
    }
    const CGFloat right = content.size.width - 15;
    const CGFloat h = content.size.height;
    if (textLabel_) {
        CGSize t = textLabel_->intrinsicContentSize();
        switch (style_) {
            case UITableViewCellStyle::Default:
                textLabel_->setFrame({{x, 0}, {std::max<CGFloat>(0, right - x), h}});
                break;
            case UITableViewCellStyle::Value1:
                // The whole width; the detail below takes its share from the right.
                textLabel_->setFrame({{x, (h - t.height) / 2}, {std::max<CGFloat>(0, right - x), t.height}});
                break;
            case UITableViewCellStyle::Value2:
                textLabel_->setFrame({{x, (h - t.height) / 2}, {std::min<CGFloat>(t.width, 76), t.height}});
                break;
            case UITableViewCellStyle::Subtitle: {
                // Title and detail are centred as one block. With h 44 and heights 20 and 15, the
                // title starts at 4.5 and the detail at 24.5.
                CGSize d = detailTextLabel_ ? detailTextLabel_->intrinsicContentSize() : CGSizeZero;
                textLabel_->setFrame(
                    {{x, (h - t.height - d.height) / 2}, {std::max<CGFloat>(0, right - x), t.height}});
                break;
            }
        }
    }
    if (detailTextLabel_) {
        CGSize d = detailTextLabel_->intrinsicContentSize();
        switch (style_) {
            case UITableViewCellStyle::Default:
                break;
            case UITableViewCellStyle::Value1: {
                const CGFloat textRight =
                    textLabel_ ? textLabel_->frame().origin.x + textLabel_->intrinsicContentSize().width + 8
                               : x;
                // The title's natural width comes first and the detail gets what is left. With
                // right 305, x 15 and a title of 100, textRight is 123, so a detail of 300 is cut
                // to 182 while one of 60 keeps its width.
                const CGFloat w = std::min(d.width, std::max<CGFloat>(0, right - textRight));
                detailTextLabel_->setFrame({{right - w, (h - d.height) / 2}, {w, d.height}});
                // The title keeps the whole width left of the detail, so a font or text set after this pass
                // (cells restyle their labels in layoutSubviews) is not cut to the old text's width.
                if (textLabel_) {
                    CGRect title = textLabel_->frame();
                    const CGFloat detailLeft = w > 0 ? right - w - 8 : right;
                    title.size.width = std::max<CGFloat>(0, detailLeft - title.origin.x);
                    textLabel_->setFrame(title);
                }
                break;
            }
            case UITableViewCellStyle::Value2:
                // The title is at most 76 wide, so starting the detail at x + 82 leaves a gap of
                // at least 6 and lines the details up from row to row when x is the same.
                detailTextLabel_->setFrame(
                    {{x + 82, (h - d.height) / 2}, {std::max<CGFloat>(0, right - x - 82), d.height}});
                break;
            case UITableViewCellStyle::Subtitle: {
                const CGFloat top = textLabel_ ? CGRectGetMaxY(textLabel_->frame()) : (h - d.height) / 2;
                detailTextLabel_->setFrame({{x, top}, {std::max<CGFloat>(0, right - x), d.height}});
                break;
            }
        }
    }
}

// A label set on the cell wins. Otherwise title and detail are joined by a space, which is left
// out when the title is empty.
std::string UITableViewCell::accessibilityLabel() const {
    std::string own = UIView::accessibilityLabel();
    if (!own.empty()) return own;
    std::string text = textLabel_ ? textLabel_->text() : "";
    if (detailTextLabel_ && !detailTextLabel_->text().empty())
        text += (text.empty() ? "" : " ") + detailTextLabel_->text();
    return text;
}
