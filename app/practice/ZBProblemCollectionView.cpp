/*
 * A grid of numbered problems, five to a row under a titled header, acting as its own data source
 * and delegate. Items and title come in through setters that reload the grid, and cells are then
 * filled from the items' texts. A tap goes out as a notification carrying a 0-based problem index,
 * which a receiver unpacks with indexOfNotification. Build it with initWithCustomLayout: the
 * constructor alone registers no cell classes and sets no data source.
 */
#include "ZBProblemCollectionView.h"

#include <charconv>

#include "UIColor.h"
#include "UIFont.h"
#include "UIScreen.h"
#include "ZBProblemNavCell.h"
#include "ZBProblemNavHeaderView.h"

namespace {

CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}

// The leading integer of a number text (as a number reads): 0 without one.
long integerOf(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    long value = 0;
    const char* first = text.data() + start;
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by hand.
    if (first < text.data() + text.size() && *first == '+') ++first;
    auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    (void)end;
    // Trailing characters are ignored, so "12a" gives 12; a number too large for long gives 0.
    return error == std::errc() ? value : 0;
}

}  // namespace

ZBProblemCollectionView::ZBProblemCollectionView(std::shared_ptr<UICollectionViewFlowLayout> layout)
    : UICollectionView(CGRectZero, std::move(layout)) {}

std::shared_ptr<ZBProblemCollectionView> ZBProblemCollectionView::initWithCustomLayout() {
    auto layout = UICollectionViewFlowLayout::create();
    // Five cells fill a row only with the zero spacing set below; contentHeightForCount assumes
    // the same five.
    layout->setItemSize(CGSizeMake(screenWidth() / 5, kRowHeight));
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    layout->setHeaderReferenceSize(CGSizeMake(screenWidth(), headerHeight()));
    auto grid = std::make_shared<ZBProblemCollectionView>(layout);
    grid->setBackgroundColor(UIColor::whiteColor());
    grid->registerCellClass<ZBProblemNavCell>("cell");
    grid->registerSupplementaryClass<ZBProblemNavHeaderView>(UICollectionElementKindSectionHeader, "header");
    // Both calls need a shared_ptr to the grid, which the constructor cannot supply yet.
    grid->setDataSource(std::static_pointer_cast<UICollectionViewDataSource>(grid));
    grid->setDelegate(std::static_pointer_cast<UICollectionViewDelegate>(grid));
    return grid;
}

double ZBProblemCollectionView::headerHeight() {
    return UIFont::systemFontOfSize(15)->lineHeight() + 30;
}

double ZBProblemCollectionView::contentHeightForCount(std::size_t count) {
    // Rounds up to whole rows: 5 items give 1, 6 give 2. Zero is handled apart because count - 1
    // would wrap around.
    const double rows = count == 0 ? 0 : static_cast<double>((count - 1) / 5 + 1);
    return headerHeight() + rows * kRowHeight + 10;
}

void ZBProblemCollectionView::setDataArr(std::vector<std::shared_ptr<ZBTableItem>> items) {
    dataArr_ = std::move(items);
    contentHeight_ = contentHeightForCount(dataArr_.size());
    reloadData();
}

void ZBProblemCollectionView::setHeaderTitle(std::string title) {
    headerTitle_ = std::move(title);
    reloadData();
}

std::optional<long> ZBProblemCollectionView::indexOfNotification(const NSNotification& notification) {
    if (notification.name != cellSelectKey || !notification.object) return std::nullopt;
    // The cast is unchecked: whatever posts under this name must carry a long, as
    // didSelectItemAtIndexPath does.
    return *std::static_pointer_cast<long>(notification.object);
}

long ZBProblemCollectionView::numberOfItemsInSection(UICollectionView&, long) {
    return static_cast<long>(dataArr_.size());
}

std::shared_ptr<UICollectionViewCell> ZBProblemCollectionView::cellForItemAtIndexPath(
    UICollectionView&, const NSIndexPath& indexPath) {
    auto cell = dequeueReusableCellWithReuseIdentifier("cell", indexPath);
    auto navCell = std::dynamic_pointer_cast<ZBProblemNavCell>(cell);
    const auto index = static_cast<std::size_t>(indexPath.item());
    if (navCell && index < dataArr_.size())
        navCell->renderWithIndexString(dataArr_[index]->text(), integerOf(dataArr_[index]->detailText()));
    return cell;
}

std::shared_ptr<UICollectionReusableView> ZBProblemCollectionView::viewForSupplementaryElementOfKind(
    UICollectionView&, const std::string& kind, const NSIndexPath& indexPath) {
    // An empty title yields no header view, though contentHeightForCount still counts the header's
    // height.
    if (kind != UICollectionElementKindSectionHeader || headerTitle_.empty()) return nullptr;
    auto view = dequeueReusableSupplementaryViewOfKind(kind, "header", indexPath);
    if (auto header = std::dynamic_pointer_cast<ZBProblemNavHeaderView>(view))
        header->titleLabel()->setText(headerTitle_);
    return view;
}

void ZBProblemCollectionView::didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& indexPath) {
    // Comes before the range check, so the cell is deselected even when nothing is posted.
    deselectItemAtIndexPath(indexPath, false);
    const auto index = static_cast<std::size_t>(indexPath.item());
    if (index >= dataArr_.size()) return;
    // A text that is no number reads as 0, so it posts −1.
    const long problemIndex = integerOf(dataArr_[index]->text()) - 1;
    // The index follows the item's text, not its place in the grid: "7" posts 6 wherever it
    // stands.
    NSNotificationCenter::defaultCenter().post(cellSelectKey, std::make_shared<long>(problemIndex));
}
