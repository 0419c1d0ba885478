/*
 * Draws a list of answer options as rich-text rows whose first character is a state icon. Both
 * renderViewWithOptions overloads go through render, which rebuilds the rows and clears the
 * choices. A tap or setSelectionWithIndex changes selections_, and reloadSubViews then redraws the
 * icons from it; right and wrong marks are set on the icons directly. Every icon change ends in
 * setIcon.
 */
#include "ZBPracticeAnswerSelectionView.h"

#include "ConstraintMaker.h"
#include "NSMutableAttributedString.h"
#include "NSParagraphStyle.h"
#include "NSTextAttachment.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "ZBPalette.h"
#include "ZBPracticeViewUtil.h"

std::shared_ptr<ZBPracticeAnswerSelectionView> ZBPracticeAnswerSelectionView::create() {
    return std::make_shared<ZBPracticeAnswerSelectionView>();
}

std::shared_ptr<NSAttributedString> ZBPracticeAnswerSelectionView::attachmentFor(Icon icon) {
    // Indexed by the numeric value of Icon, so the order must follow the enum.
    static const char* const names[] = {"pratice_singlechoice_uncheck", "pratice_singlechoice_check",
                                        "option_icon_right", "option_icon_wrong"};
    // A new attachment each time: its view can stand in one row only.
    {
        auto image = UIImage::imageNamed(names[static_cast<int>(icon)]);
        // A missing image still takes 16 by 16 points, which makes the box 30 by 16, so the text
        // beside it keeps its place.
        const CGSize imageSize = image ? image->size() : CGSizeMake(16, 16);
        // The image at the left edge of a box 14 points wider than it.
        const CGSize box = CGSizeMake(imageSize.width + 14, imageSize.height);
        auto holder = UIView::create(CGRectMake(0, 0, box.width, box.height));
        auto imageView = UIImageView::create(image);
        imageView->setFrame(CGRectMake(0, 0, imageSize.width, imageSize.height));
        holder->addSubview(imageView);
        return NSAttributedString::attributedStringWithAttachment(
            NSTextAttachment::attachmentWithView(holder, box, 16));
    }
}

void ZBPracticeAnswerSelectionView::renderViewWithOptions(const Options& options, bool isMultiSelect) {
    render(options, isMultiSelect, true, 14.5, 55);
}

// The answers are only stored here; the marks come from later calls of setRightSelectionWithIndex
// and setWrongSelectionWithIndex. One answer means single choice, none or several mean multiple
// choice.
void ZBPracticeAnswerSelectionView::renderViewWithOptions(const Options& options,
                                                          const std::vector<std::string>& answers) {
    answerArray_ = answers;
    render(options, answers.size() != 1, false, 16, 50);
}

void ZBPracticeAnswerSelectionView::render(const Options& options, bool isMultiSelect, bool interactive,
                                           double fontSize, double headIndent) {
    for (const auto& row : views_) row->removeFromSuperview();
    views_.clear();
    optionArray_ = options;
    isMultiSelect_ = isMultiSelect;
    interactive_ = interactive;
    // selections_, icons_ and views_ run in parallel: index i is the same option in each, and the
    // row's tap handler carries that index.
    selections_.assign(options.size(), false);
    icons_.assign(options.size(), Icon::Unselected);
    auto self = shared();
    const CGFloat width = UIScreen::mainScreen().bounds().size.width - 28;
    // The view owns its rows and they own their recognizers, so a strong pointer in the tap
    // handler would keep the view alive for good.
    std::weak_ptr<ZBPracticeAnswerSelectionView> weakSelf =
        std::static_pointer_cast<ZBPracticeAnswerSelectionView>(self);
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto row = RichTextLabel::create();
        row->setTag(static_cast<long>(i));
        row->setBackgroundColor(ZBPalette::backgroundLight());
        row->setNumberOfLines(0);
        row->setPreferredMaxLayoutWidth(width);
        NSMutableAttributedString text;
        ZBPracticeViewUtil::layoutContent(options[i], 50, text);
        auto style = std::make_shared<NSMutableParagraphStyle>();
        style->setLineSpacing(6);
        style->setFirstLineHeadIndent(0);
        style->setHeadIndent(headIndent);
        const NSRange all{0, text.length()};
        text.addAttribute(NSFontAttributeName, UIFont::systemFontOfSize(fontSize), all);
        text.addAttribute(NSForegroundColorAttributeName, ZBPalette::textDark(), all);
        text.addAttribute(NSParagraphStyleAttributeName, style, all);
        row->setAttributedText(std::make_shared<NSAttributedString>(text));
        row->setUserInteractionEnabled(true);
        const long index = static_cast<long>(i);
        row->addGestureRecognizer(UITapGestureRecognizer::create([weakSelf, index](UIGestureRecognizer&) {
            if (auto view = weakSelf.lock()) view->tapRowAtIndex(index);
        }));
        addSubview(row);
        const auto previous = views_.empty() ? nullptr : views_.back();
        const bool last = i + 1 == options.size();
        row->makeConstraints([&](ConstraintMaker& make) {
            make.left().right().equalTo(self);
            if (previous)
                make.top().equalTo(previous, Attribute::Bottom).offset(22);
            else
                make.top().equalTo(self).offset(15);
            // The last row fixes the view's height. A single option is both first and last and
            // gets both 15-point margins; with no options, nothing here sets a height.
            if (last) make.bottom().equalTo(self).offset(-15);
        });
        views_.push_back(row);
    }
    reloadSubViews();
}

// A tap on a chosen row clears it in both modes, so even a single choice can end up empty. With
// only row 1 of three chosen, a tap on row 2 leaves row 2 alone in single choice, and rows 1 and 2
// in multiple choice.
void ZBPracticeAnswerSelectionView::tapRowAtIndex(long index) {
    if (index < 0 || static_cast<std::size_t>(index) >= selections_.size()) return;
    const auto i = static_cast<std::size_t>(index);
    if (selections_[i]) {
        selections_[i] = false;
    } else if (isMultiSelect_) {
        selections_[i] = true;
    } else {
        selections_.assign(selections_.size(), false);
        selections_[i] = true;
    }
    reloadSubViews();
    // Runs last, so that the block reads the new state from selections().
    if (interactive_ && selectBlock_) selectBlock_();
}

// Adds a choice without clearing the others, even in a single-choice list, and without running the
// select block.
void ZBPracticeAnswerSelectionView::setSelectionWithIndex(long index) {
    if (index < 0 || static_cast<std::size_t>(index) >= selections_.size()) return;
    selections_[static_cast<std::size_t>(index)] = true;
    reloadSubViews();
}

// Changes the icon but not selections_. Call it after rendering and after any
// setSelectionWithIndex, because reloadSubViews redraws every row from selections_ and would wipe
// the mark.
void ZBPracticeAnswerSelectionView::setRightSelectionWithIndex(long index) {
    setIcon(index, Icon::Right);
}

void ZBPracticeAnswerSelectionView::setWrongSelectionWithIndex(long index) {
    setIcon(index, Icon::Wrong);
}

void ZBPracticeAnswerSelectionView::reloadSubViews() {
    for (std::size_t i = 0; i < selections_.size() && i < views_.size(); ++i)
        setIcon(static_cast<long>(i), selections_[i] ? Icon::Selected : Icon::Unselected);
}

// Puts the icon in place of character 0. An attachment string is one character long, so the text
// keeps its length and the next call finds this icon at index 0 again. A row with empty text has
// no character to give up and is left as it is.
void ZBPracticeAnswerSelectionView::setIcon(long index, Icon icon) {
    if (index < 0 || static_cast<std::size_t>(index) >= views_.size()) return;
    const auto& row = views_[static_cast<std::size_t>(index)];
    auto current = row->attributedText();
    if (!current || current->length() == 0) return;
    NSMutableAttributedString text(*current);
    // The icon takes the style of the character it replaces, so the row keeps its paragraph.
    auto attachment = attachmentFor(icon);
    NSMutableAttributedString iconText(*attachment);
    auto attributes = text.attributesAtIndex(0);
    // From the second call on, character 0 is the previous icon, and its attachment would
    // overwrite the new one if it were copied along with the style.
    attributes.erase(NSAttachmentAttributeName);
    iconText.addAttributes(attributes, NSRange{0, iconText.length()});
    text.replaceCharactersInRange(NSRange{0, 1}, iconText);
    row->setAttributedText(std::make_shared<NSAttributedString>(text));
    icons_[static_cast<std::size_t>(index)] = icon;
}
