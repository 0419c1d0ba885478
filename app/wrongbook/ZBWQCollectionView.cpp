/*
 * Lays a flat list of subjects out in sections of three and answers the collection view's
 * callbacks from it. The owner sets the subjects and the exam count and then calls setupContent,
 * which derives the section count, fills the header and reloads; the setters alone refresh
 * nothing. Callbacks turn a section and row back into a list index, so the counting and the lookup
 * must use the same number of columns.
 */
#include "ZBWQCollectionView.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIViewController.h"
#include "ZBPalette.h"
#include "ZBWQCollectionViewCell.h"
#include "ZBWrongQuestionListViewController.h"
#include "ZBWrongQuestionService.h"

namespace {

constexpr long kColumns = 3;
constexpr CGFloat kGap = 14;

CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}

// A null count reads as 0, so such a subject adds nothing to the sum.
long countOf(const Value& value) {
    return value.isNull() ? 0 : static_cast<long>(value.longLongValue());
}

}  // namespace

ZBWQCollectionView::ZBWQCollectionView(const CGRect& frame,
                                       std::shared_ptr<UICollectionViewFlowLayout> layout)
    : UICollectionView(frame, std::move(layout)) {}

std::shared_ptr<ZBWQCollectionView> ZBWQCollectionView::create(
    const CGRect& frame, std::shared_ptr<UICollectionViewFlowLayout> layout) {
    auto grid = std::make_shared<ZBWQCollectionView>(frame, std::move(layout));
    grid->setBackgroundColor(ZBPalette::backgroundLight());
    // The top inset is 14 + 151 = 165, which holds the header and leaves a gap of 14 between it
    // and the first row.
    grid->setContentInset(UIEdgeInsetsMake(kGap + ZBWQCollectionHeaderView::kHeight, kGap, kGap, kGap));
    grid->addSubview(grid->headerView());
    grid->addSubview(grid->emptyLabel());
    grid->registerCellClass<ZBWQCollectionViewCell>(ZBWQCollectionViewCell::reuseIdentifier);
    grid->setDataSource(grid);
    grid->setDelegate(std::static_pointer_cast<UICollectionViewDelegate>(grid));
    return grid;
}

// The origin is negative because the header lies in the inset, above content position 0: it runs
// from -165 to -14. The x of -14 cancels the left inset, so the header starts at the screen's
// edge.
const std::shared_ptr<ZBWQCollectionHeaderView>& ZBWQCollectionView::headerView() {
    if (!headerView_)
        headerView_ =
            ZBWQCollectionHeaderView::create(CGRectMake(-kGap, -(kGap + ZBWQCollectionHeaderView::kHeight),
                                                        screenWidth(), ZBWQCollectionHeaderView::kHeight));
    return headerView_;
}

// Starts at content position 0, just under the header's gap, and stays hidden until setupContent
// finds no subject. The line breaks that open the text push it down inside the label.
const std::shared_ptr<UILabel>& ZBWQCollectionView::emptyLabel() {
    if (!emptyLabel_) {
        emptyLabel_ = UILabel::create(CGRectMake(-kGap, 0, screenWidth(), 160));
        emptyLabel_->setNumberOfLines(0);
        emptyLabel_->setTextAlignment(NSTextAlignment::Center);
        emptyLabel_->setAttributedText(titleForEmptyDataSet());
        emptyLabel_->setHidden(true);
    }
    return emptyLabel_;
}

std::shared_ptr<NSAttributedString> ZBWQCollectionView::titleForEmptyDataSet() {
    return std::make_shared<NSAttributedString>(
        "\n\n\n\n\n还没有参加过考试，无错题信息",
        NSAttributes{{NSFontAttributeName, UIFont::systemFontOfSize(14)},
                     {NSForegroundColorAttributeName, ZBPalette::textLight()}});
}

// Sections before the last are full and the last takes what is left: 7 subjects in 3 sections give
// 3, 3 and 1. A remainder of 0 means a full last row, as with 6 in 2 sections, so an empty list
// has to be answered first or it would report 3.
long ZBWQCollectionView::itemsInSection(long count, long section, long sections) {
    if (count == 0) return 0;
    if (section < sections - 1) return kColumns;
    const long rest = count - kColumns * (count / kColumns);
    return rest == 0 ? kColumns : rest;
}

// Takes off both side insets and two gaps between columns: a width of 375 gives (375 - 56) / 3,
// about 106.3. The height follows the picture's proportions; a missing picture or one without a
// positive size gives a square and avoids dividing by zero.
CGSize ZBWQCollectionView::folderSize(CGFloat width) {
    const CGFloat w = (width - 2 * kGap - 2 * kGap) / kColumns;
    auto folder = UIImage::imageNamed("mistake_button_folder_normal");
    if (!folder || folder->size().width <= 0 || folder->size().height <= 0) return CGSizeMake(w, w);
    return CGSizeMake(w, w / (folder->size().width / folder->size().height));
}

// Call after both setters. Entries must not be null, since the sum reads each one. The section
// count rounds up, so 7 subjects give (7 + 2) / 3 = 3, and it is set before the reload asks for
// it.
void ZBWQCollectionView::setupContent() {
    const long n = static_cast<long>(subjectsArray_.size());
    // With no subject the section count stays and every section reports no item.
    if (n >= 1) sectionNum_ = (n + kColumns - 1) / kColumns;
    long wrong = 0;
    for (const auto& subject : subjectsArray_) wrong += countOf(subject->noReviewCount());
    headerView()->examNumLabel()->setText(std::to_string(examCount_));
    headerView()->subjectNumLabel()->setText(std::to_string(n));
    headerView()->wrongNumLabel()->setText(std::to_string(wrong));
    emptyLabel()->setHidden(n != 0);
    reloadData();
}

long ZBWQCollectionView::numberOfItemsInSection(UICollectionView&, long section) {
    return itemsInSection(static_cast<long>(subjectsArray_.size()), section, sectionNum_);
}

// Section 2, row 1 is index 3 * 2 + 1 = 7. An index past the end gives null, which both callers
// check.
std::shared_ptr<ZBWQSubjectsModel> ZBWQCollectionView::subjectAt(const NSIndexPath& indexPath) const {
    const auto index = static_cast<std::size_t>(kColumns * indexPath.section + indexPath.row);
    return index < subjectsArray_.size() ? subjectsArray_[index] : nullptr;
}

std::shared_ptr<UICollectionViewCell> ZBWQCollectionView::cellForItemAtIndexPath(
    UICollectionView&, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ZBWQCollectionViewCell>(
        dequeueReusableCellWithReuseIdentifier(ZBWQCollectionViewCell::reuseIdentifier, indexPath));
    if (auto subject = subjectAt(indexPath); cell && subject) cell->setContent(*subject);
    return cell;
}

CGSize ZBWQCollectionView::sizeForItemAtIndexPath(UICollectionView&, UICollectionViewFlowLayout&,
                                                  const NSIndexPath&) {
    return folderSize(screenWidth());
}

void ZBWQCollectionView::didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& indexPath) {
    auto subject = subjectAt(indexPath);
    if (!subject) return;
    // The shown record keeps its mark until the grid is rebuilt on the screen's next appearance.
    if (auto refused = ZBWrongQuestionService::clearNewContentMark(*subject); refused && storageRefused_)
        storageRefused_(*refused);
    // Reached even when clearing the mark was refused: a refusal is reported but does not keep the
    // list from opening.
    auto list = std::make_shared<ZBWrongQuestionListViewController>(subject);
    // The grid holds no reference to its screen, so it climbs the responder chain to the nearest
    // view controller. The search ends there even if that controller has no navigation controller,
    // in which case nothing is pushed.
    for (auto responder = nextResponder(); responder; responder = responder->nextResponder()) {
        auto screen = std::dynamic_pointer_cast<UIViewController>(responder);
        if (!screen) continue;
        if (auto navigation = screen->navigationController()) navigation->pushViewController(list, true);
        break;
    }
    // Without this the folder would still show its selected background when the student comes
    // back.
    deselectItemAtIndexPath(indexPath, true);
}
