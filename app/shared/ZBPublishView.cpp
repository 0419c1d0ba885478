/*
 * Assembles the composer's body from a text view above a picture row, both built on first use, so
 * setters may be called in any order once create() has returned. Settings are kept here and passed
 * on to the picture row or the text limit. Typing passes two gates: shouldChangeTextInRange() asks
 * the limit object before an edit, and textViewDidChange() trims whatever still ends up too long.
 */
#include "ZBPublishView.h"

#include "ConstraintMaker.h"
#include "UIColor.h"
#include "UIFont.h"
#include "Utf.h"
#include "ZBPalette.h"

std::shared_ptr<ZBPublishView> ZBPublishView::create(const CGRect& frame, std::string placeHolderText) {
    auto view = std::make_shared<ZBPublishView>();
    view->setFrame(frame);
    view->placeHolderText_ = std::move(placeHolderText);
    // Must follow the placeholder assignment, because draw() reads it. It also needs the finished
    // shared_ptr, since textView() registers the delegate through shared().
    view->draw();
    return view;
}

void ZBPublishView::draw() {
    textView()->setPlaceholder(placeHolderText_.empty() ? "请输入内容" : placeHolderText_);
    setBackgroundColor(UIColor::whiteColor());
    setupTextView();
    setupImages();
}

const std::shared_ptr<TextViewWithPlaceholder>& ZBPublishView::textView() {
    if (!textView_) {
        textView_ = TextViewWithPlaceholder::create();
        textView_->setPlaceholderColor(ZBPalette::neutralGrey());
        textView_->setFont(UIFont::systemFontOfSize(15));
        textView_->setTextColor(ZBPalette::textDark());
        textView_->setTintColor(ZBPalette::brandRed());
        textView_->setDelegate(std::static_pointer_cast<ZBPublishView>(shared()));
    }
    return textView_;
}

const std::shared_ptr<ZBPictureSelectView>& ZBPublishView::imagesView() {
    if (!imagesView_) {
        imagesView_ = ZBPictureSelectView::create();
        imagesView_->setClipsToBounds(true);
    }
    return imagesView_;
}

void ZBPublishView::setupTextView() {
    addSubview(textView());
    auto self = shared();
    textView()->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(self).offset(14);
        make.left().equalTo(self).offset(10);
        make.right().equalTo(self).offset(-10);
        make.height().equalTo(120);
    });
}

void ZBPublishView::setupImages() {
    // The superview test keeps a repeated call from adding the row twice, and remakeConstraints
    // replaces the old constraints instead of piling up new ones.
    if (imagesView()->superview().get() != this) addSubview(imagesView());
    auto self = shared();
    imagesView()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(textView(), Attribute::Bottom).offset(14);
        make.left().right().equalTo(self);
        // Medium priority lets this edge give way when the row's own height and the frame
        // disagree.
        make.bottom().equalTo(self).priorityMedium();
    });
    CGRect frame = this->frame();
    frame.size.height = getPublishViewHeight();
    setFrame(frame);
}

double ZBPublishView::getPublishViewHeight() {
    // Three gaps of 14 and the fixed text height of 120, so an empty row of height 0 gives 162.
    // Keep it in step with the offsets in setupTextView() and setupImages().
    return 3 * 14 + 120 + imagesView()->frame().size.height;
}

void ZBPublishView::setTargetVc(std::weak_ptr<UIViewController> controller) {
    targetVc_ = controller;
    imagesView()->setTargetVc(std::move(controller));
}

void ZBPublishView::setMaxPhotosNumber(int number) {
    maxPhotosNumber_ = number;
    imagesView()->setMaxPhotosNumber(number);
}

void ZBPublishView::setMaxImagesViewWidth(double width) {
    maxImagesViewWidth_ = width;
    imagesView()->setMaxWidth(width);
}

void ZBPublishView::setMaxTextNumber(int number) {
    maxTextNumber_ = number;
    // Clamped before the cast, since a negative int would turn into a huge unsigned maximum.
    textLimit_.setMaximum(static_cast<std::size_t>(std::max(0, number)));
}

std::string ZBPublishView::limitedText(const std::string& text, int limit) {
    if (limit <= 0) return "";
    std::u16string units = utf8ToUtf16(text);
    if (units.size() <= static_cast<std::size_t>(limit)) return text;
    // With limit 3, "ab" followed by an emoji is 4 units. Unit 2 is the emoji's high surrogate, so
    // the cut moves from 3 to 2 and "ab" remains.
    std::size_t cut = static_cast<std::size_t>(limit);
    // A high surrogate as the last kept unit would leave half a character.
    if (cut > 0 && units[cut - 1] >= 0xD800 && units[cut - 1] <= 0xDBFF) --cut;
    units.resize(cut);
    return utf16ToUtf8(units);
}

bool ZBPublishView::shouldChangeTextInRange(UITextView& view, long location, long length,
                                            const std::string& replacement) {
    return textLimit_.allowsEdit(view, location, length, replacement);
}

void ZBPublishView::textViewDidChange(UITextView& view) {
    const std::string text = view.text();
    if (utf16Length(text) <= static_cast<std::size_t>(std::max(0, maxTextNumber_))) return;
    view.setText(limitedText(text, maxTextNumber_));
    // The text was replaced in code, so the placeholder is told by hand; a view without a
    // placeholder fails the cast and is skipped.
    if (auto placeholder = dynamic_cast<TextViewWithPlaceholder*>(&view)) placeholder->textChanged();
}
