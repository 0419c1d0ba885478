/*
 * Shows the marked result of a practice as a card: a line with the counts of wrong, right and half
 * right problems beside the title, and two grids of problem numbers, choice problems above the
 * others. renderWithViewModel turns the view model's index lists into grid rows and counts the
 * results on the way, then writes the line and asks for new constraints, because the grids'
 * heights depend on their rows. setupUI must have run before rendering or layout, as both use the
 * views it creates.
 */
#include "ZBCorrectResultView.h"

#include <cstdio>

#include "ConstraintMaker.h"
#include "NSMutableAttributedString.h"
#include "NSTextAttachment.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "ZBPalette.h"
#include "ZBPracticeViewModel.h"

namespace {

constexpr double kLineFont = 12;

// An empty box `width` wide, centred on the line.
NSAttributedString spacer(double width) {
    // The attachment wraps an empty view, so the gap is exact and does not depend on the width of
    // a space in the font.
    return *NSAttributedString::attributedStringWithAttachment(
        NSTextAttachment::attachmentWithView(UIView::create(), CGSizeMake(width, 0), kLineFont));
}

// The image in a box 3 wider than itself, at the box's left edge.
NSAttributedString iconText(const char* name) {
    auto image = UIImage::imageNamed(name);
    // If the image is not found the size is 0 by 0, and only the gap of 3 remains.
    const CGSize size = image ? image->size() : CGSizeMake(0, 0);
    auto box = UIView::create(CGRectMake(0, 0, size.width + 3, size.height));
    auto picture = std::make_shared<UIImageView>(image);
    picture->setFrame(CGRectMake(0, 0, size.width, size.height));
    box->addSubview(picture);
    return *NSAttributedString::attributedStringWithAttachment(
        NSTextAttachment::attachmentWithView(box, CGSizeMake(size.width + 3, size.height), kLineFont));
}

// The format must hold exactly one %d. The longest text used here takes 17 bytes, two characters
// of 3 bytes and up to 11 for the number, so it fits the 32.
std::string countText(const char* format, int count) {
    char text[32];
    std::snprintf(text, sizeof text, format, count);
    return text;
}

}  // namespace

void ZBCorrectResultView::setupUI() {
    // The base class goes first, as its title label and content view are used below.
    ZBPracticeBasicCardView::setupUI();
    titleLabel()->setText("批改结果");
    numberLabel_ = RichTextLabel::create();
    addSubview(numberLabel_);
    selectNavView_ = ZBProblemCollectionView::initWithCustomLayout();
    selectNavView_->setHeaderTitle("客观题:自动评改");
    subjectiveNavView_ = ZBProblemCollectionView::initWithCustomLayout();
    subjectiveNavView_->setHeaderTitle("解答题&主观题等");
    contentView()->addSubview(selectNavView_);
    contentView()->addSubview(subjectiveNavView_);
}

void ZBCorrectResultView::updateConstraints() {
    auto title = titleLabel();
    numberLabel_->remakeConstraints([&](ConstraintMaker& make) {
        // The label is a child of the card itself and not of the content view, so it can share the
        // title's line.
        make.centerY().equalTo(title);
        make.trailing().equalTo(-14);
    });
    // Constraints are remade and not added to, so a height from earlier rows does not stay in
    // force beside the new one.
    auto objective = selectNavView_;
    objective->remakeConstraints([&](ConstraintMaker& make) {
        make.top().leading().trailing().equalTo(0);
        make.height().equalTo(objective->contentHeight());
    });
    subjectiveNavView_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(objective, Attribute::Bottom);
        // Pinning the bottom as well lets the two grid heights together determine the height of
        // the content view.
        make.leading().trailing().bottom().equalTo(0);
        make.height().equalTo(subjectiveNavView_->contentHeight());
    });
    ZBPracticeBasicCardView::updateConstraints();
}

void ZBCorrectResultView::renderWithViewModel(ZBPracticeViewModel& viewModel) {
    selectNavView_->setBackgroundColor(backgroundColor());
    subjectiveNavView_->setBackgroundColor(backgroundColor());
    const std::vector<int> results = viewModel.problemResultArr();
    int wrong = 0, right = 0, halfRight = 0;
    // Builds the rows and, through the captured counters, adds to the totals. It must run exactly
    // once per list, or problems would be counted twice.
    auto rowsOf = [&](const ZBPracticeViewModel::IndexList& indexes) {
        std::vector<std::shared_ptr<ZBTableItem>> rows;
        for (long index : indexes) {
            auto row = std::make_shared<ZBTableItem>();
            // The grid shows numbers from 1, and a tap takes the 1 off again: index 5 is shown as
            // 6 and posts 5.
            row->setText(std::to_string(index + 1));
            // An index without a result reads as 0 and never reaches past the end of the vector.
            const int result =
                index >= 0 && static_cast<std::size_t>(index) < results.size() ? results[index] : 0;
            if (result == ZBPracticeViewModel::ResultWrong) {
                // The detail text carries the cell's look as a number in text form.
                row->setDetailText(std::to_string(CellWrong));
                ++wrong;
            } else if (result == ZBPracticeViewModel::ResultHalfRight) {
                row->setDetailText(std::to_string(CellHalfRight));
                ++halfRight;
            } else if (result == ZBPracticeViewModel::ResultRight) {
                row->setDetailText(std::to_string(CellRight));
                ++right;
            }
            rows.push_back(std::move(row));
        }
        return rows;
    };
    selectNavView_->setDataArr(rowsOf(viewModel.selectIndexArr()));
    subjectiveNavView_->setDataArr(rowsOf(viewModel.subjectiveIndexArr()));
    // This has to follow both rowsOf calls, since the counters are complete only then. The total
    // is the number of results, so it can exceed the sum of the three counts.
    setupNumbersWithTotalNum(static_cast<int>(results.size()), wrong, right, halfRight);
    setNeedsUpdateConstraints();
}

void ZBCorrectResultView::setupNumbersWithTotalNum(int total, int wrong, int right, int halfRight) {
    auto line = std::make_shared<NSMutableAttributedString>(countText("共%d题", total));
    line->appendAttributedString(spacer(12));
    line->appendAttributedString(iconText("title_fault_normal"));
    line->appendAttributedString(NSAttributedString(countText("%d题", wrong)));
    line->appendAttributedString(spacer(5));
    line->appendAttributedString(iconText("title_right_normal"));
    line->appendAttributedString(NSAttributedString(countText("%d题", right)));
    line->appendAttributedString(spacer(5));
    line->appendAttributedString(iconText("title_halfright_normal"));
    line->appendAttributedString(NSAttributedString(countText("%d题", halfRight)));
    // The style is applied last, when the length is final, so one range covers every piece added
    // above.
    line->addAttributes({{NSFontAttributeName, UIFont::systemFontOfSize(kLineFont)},
                         {NSForegroundColorAttributeName, ZBPalette::textSoft()}},
                        NSMakeRange(0, line->length()));
    numberLabel_->setAttributedText(line);
}
