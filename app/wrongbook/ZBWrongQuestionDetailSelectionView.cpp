/*
 * Lets the student practise a choice question by picking letters in a grid, then replaces the grid
 * with a verdict. setContent() starts a round: it resets the picks, derives the correct letters
 * and the number of options from the stored answer, and shows the grid. Taps then change the
 * picked letters and their index paths, which must stay in step. showPracticeResult() ends the
 * round by comparing the two letter sets. Whether the grid is hidden is the state that
 * remakeLayout() reads, so visibility has to be set before it is called.
 */
#include "ZBWrongQuestionDetailSelectionView.h"

#include <algorithm>

#include "ConstraintMaker.h"
#include "NSMutableAttributedString.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel+LineSpace.h"
#include "UIScreen.h"
#include "UIView+Border.h"
#include "ZBPalette.h"
#include "ZBSelectionCollectionCell.h"

namespace {

// Each row of options is its own section, so this also converts between an index path and a
// letter's position.
constexpr long kPerRow = 4;
// A cell of 29 plus the section's bottom inset of 15; change it together with
// sizeForItemAtIndexPath() and the inset in setUpViews().
constexpr CGFloat kRowHeight = 44;

CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}

}  // namespace

ZBWrongQuestionDetailSelectionView::ZBWrongQuestionDetailSelectionView() = default;

std::shared_ptr<ZBWrongQuestionDetailSelectionView> ZBWrongQuestionDetailSelectionView::create() {
    auto view = std::make_shared<ZBWrongQuestionDetailSelectionView>();
    // Run after make_shared because setUpViews() needs a shared pointer to the view, to make it
    // the grid's data source and delegate.
    view->setUpViews();
    return view;
}

void ZBWrongQuestionDetailSelectionView::setUpViews() {
    setBackgroundColor(ZBPalette::backgroundLight());
    titleLabel_ = UILabel::create();
    titleLabel_->setText("选择答案");
    titleLabel_->setFont(UIFont::systemFontOfSize(14));
    titleLabel_->setTextColor(ZBPalette::textSoft());
    auto layout = UICollectionViewFlowLayout::create();
    layout->setMinimumInteritemSpacing(15);
    layout->setMinimumLineSpacing(15);
    layout->setSectionInset(UIEdgeInsetsMake(0, 0, 15, 0));
    collectionView_ = UICollectionView::create(CGRectZero, layout);
    collectionView_->setBackgroundColor(ZBPalette::backgroundLight());
    collectionView_->setContentInset(UIEdgeInsetsMake(0, 14, 0, 14));
    // The grid is given the height of all its rows, so it has nothing to scroll.
    collectionView_->setScrollEnabled(false);
    collectionView_->registerCellClass<ZBSelectionCollectionCell>(ZBSelectionCollectionCell::reuseIdentifier);
    auto self = std::static_pointer_cast<ZBWrongQuestionDetailSelectionView>(shared());
    collectionView_->setDataSource(std::static_pointer_cast<UICollectionViewDataSource>(self));
    collectionView_->setDelegate(std::static_pointer_cast<UICollectionViewDelegate>(self));
    practiceResultLabel_ = UILabel::create();
    practiceResultLabel_->setNumberOfLines(0);
    practiceResultLabel_->setHidden(true);
    addSubview(titleLabel_);
    addSubview(collectionView_);
    addSubview(practiceResultLabel_);
    setBottomLineWithColor(*this, ZBPalette::separatorGrey(), 0.5, 14, 14);
    remakeLayout();
}

void ZBWrongQuestionDetailSelectionView::remakeLayout() {
    auto self = shared();
    // A hidden grid means the result is on display.
    const bool judged = collectionView_->isHidden();
    titleLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(self).offset(15);
        make.left().equalTo(self).offset(14);
    });
    collectionView_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(titleLabel_, Attribute::Bottom).offset(12);
        make.left().right().equalTo(self);
        // Six options take two rows, so the height is 88.
        make.height().equalTo(kRowHeight * rowsOf(optionCount_));
        // Only the visible part is tied to the bottom edge, so it alone decides the height of the
        // view. The grid needs no margin because its last section already ends with an inset of
        // 15; the result label below adds its own.
        if (!judged) make.bottom().equalTo(self);
    });
    practiceResultLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(titleLabel_, Attribute::Bottom).offset(12);
        make.left().equalTo(self).offset(14);
        make.right().equalTo(self).offset(-14);
        if (judged) make.bottom().equalTo(self).offset(-15);
    });
    setNeedsLayout();
}

// Reduces a free-form answer to capital letters, so "b, C" becomes "BC". Order and repeats are
// kept. Working byte by byte is enough, since the bytes of a multi-byte UTF-8 character lie
// outside both letter ranges and are dropped.
std::string ZBWrongQuestionDetailSelectionView::handleAnswerText(const std::string& answer) {
    std::string handled;
    for (char c : answer) {
        if (c >= 'a' && c <= 'z')
            handled += static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            handled += c;
    }
    return handled;
}

// Offers at least one full row, and more when the answer needs it: a letter at index 5 of letters
// gives 6 options. A letter that is not found turns npos into -1 and then 0, which cannot raise
// the count.
long ZBWrongQuestionDetailSelectionView::optionCountOf(const std::string& handledAnswer) {
    long count = kPerRow;
    for (char c : handledAnswer) count = std::max<long>(count, static_cast<long>(letters.find(c)) + 1);
    return count;
}

long ZBWrongQuestionDetailSelectionView::rowsOf(long optionCount) {
    // Rounds up: 4 options need one row and 5 need two.
    return optionCount < 1 ? 0 : (optionCount + kPerRow - 1) / kPerRow;
}

// For 6 options, row 0 holds 4 and row 1 holds the remaining 2. The row must be below
// rowsOf(optionCount), since a row further out would also be reported as full.
long ZBWrongQuestionDetailSelectionView::itemsInRow(long optionCount, long row) {
    return row == optionCount / kPerRow ? optionCount % kPerRow : kPerRow;
}

void ZBWrongQuestionDetailSelectionView::setContent(const std::shared_ptr<ZBWQQuestionModel>& model) {
    model_ = model;
    // Runs before reloadData(), because the data source methods read the option count it sets.
    handleCorrectAnswer();
    collectionView_->reloadData();
    collectionView_->setHidden(false);
    practiceResultLabel_->setHidden(true);
    remakeLayout();
}

void ZBWrongQuestionDetailSelectionView::handleCorrectAnswer() {
    if (!model_ || model_->type() != choiceType) return;
    // Picks of the previous question must go, or they would count towards this one.
    correctSet_.clear();
    selectedSet_.clear();
    selectedIndexPathSet_.clear();
    handledAnswer_ = handleAnswerText(model_->answer().value_or(""));
    optionCount_ = optionCountOf(handledAnswer_);
    // The set drops repeats, so "AA" counts as one correct letter and the title announces a single
    // choice.
    for (char c : handledAnswer_) correctSet_.insert(std::string(1, c));
    titleLabel_->setText(correctSet_.size() < 2 ? "选择答案（单选）" : "选择答案（多选）");
}

long ZBWrongQuestionDetailSelectionView::numberOfItemsInSection(UICollectionView&, long section) {
    return itemsInRow(optionCount_, section);
}

std::shared_ptr<UICollectionViewCell> ZBWrongQuestionDetailSelectionView::cellForItemAtIndexPath(
    UICollectionView& grid, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ZBSelectionCollectionCell>(
        grid.dequeueReusableCellWithReuseIdentifier(ZBSelectionCollectionCell::reuseIdentifier, indexPath));
    // The second cell of section 1 is position 4 * 1 + 1 = 5.
    const auto position = static_cast<std::size_t>(kPerRow * indexPath.section + indexPath.row);
    // The bound check matters because substr throws when the position lies beyond the end.
    if (cell) cell->setLetter(position < letters.size() ? letters.substr(position, 1) : std::string());
    return cell;
}

CGSize ZBWrongQuestionDetailSelectionView::sizeForItemAtIndexPath(UICollectionView&,
                                                                  UICollectionViewFlowLayout&,
                                                                  const NSIndexPath&) {
    // The width left after the grid's side insets (28) and three gaps of 15 (45) is shared by four
    // cells. A screen 375 wide gives 75.5 each.
    return CGSizeMake((screenWidth() - 28 - 45) / kPerRow, 29);
}

void ZBWrongQuestionDetailSelectionView::unpick(const NSIndexPath& indexPath) {
    if (auto cell = std::dynamic_pointer_cast<ZBSelectionCollectionCell>(
            collectionView_->cellForItemAtIndexPath(indexPath))) {
        selectedSet_.erase(cell->letter());
        cell->setPicked(false);
    }
    // Comes last because the argument may refer to an element of this very set, as in
    // didSelectItemAtIndexPath(); after the erase it must not be used.
    selectedIndexPathSet_.erase(indexPath);
}

// Works as a toggle: tapping a picked letter takes it back. Both sets are changed together with
// the cell's look, since judging uses the letters and undoing uses the index paths.
void ZBWrongQuestionDetailSelectionView::didSelectItemAtIndexPath(UICollectionView&,
                                                                  const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ZBSelectionCollectionCell>(
        collectionView_->cellForItemAtIndexPath(indexPath));
    if (!cell) return;
    if (cell->isPicked()) {
        unpick(indexPath);
        return;
    }
    // A single-choice question keeps one pick: the earlier one is undone first.
    if (correctSet_.size() == 1 && selectedSet_.size() == 1 && selectedIndexPathSet_.size() == 1)
        unpick(*selectedIndexPathSet_.begin());
    cell->setPicked(true);
    selectedSet_.insert(cell->letter());
    selectedIndexPathSet_.insert(indexPath);
}

// Also rebuilds selectedAnswer_, the text shown in the result. Only an exact match is right: with
// A, B and C correct, picking A and B is wrong.
bool ZBWrongQuestionDetailSelectionView::judgeAnswer() {
    selectedAnswer_.clear();
    for (const auto& letter : selectedSet_) selectedAnswer_ += letter;
    return selectedSet_ == correctSet_;
}

// Builds the sentence from coloured pieces: the correct letters are green in either case, while
// the student's letters and the verdict word are green or red together.
std::shared_ptr<NSAttributedString> ZBWrongQuestionDetailSelectionView::resultText(
    const std::string& handledAnswer, const std::string& selectedAnswer, bool right) {
    const auto font = UIFont::systemFontOfSize(14);
    const auto plain = ZBPalette::textDark();
    const auto green = ZBPalette::chartGreen();
    const auto verdict = right ? green : ZBPalette::brandRed();
    const std::pair<std::string, UIColorPtr> parts[] = {
        {"正确答案是", plain},
        {handledAnswer, green},
        {"，你选择了", plain},
        {selectedAnswer, verdict},
        {"，回答", plain},
        {right ? "正确" : "错误", verdict},
        {right ? "，看来你已经掌握这道题了。"
               : "，回答错误。思考一下，可以试试去题库做更多针对这个知识点的练习。",
         plain},
    };
    auto text = std::make_shared<NSMutableAttributedString>();
    for (const auto& [part, color] : parts)
        text->appendAttributedString(
            NSAttributedString(part, {{NSFontAttributeName, font}, {NSForegroundColorAttributeName, color}}));
    return text;
}

void ZBWrongQuestionDetailSelectionView::showPracticeResult() {
    // Must come before resultText(), which uses the selectedAnswer_ written here.
    const bool right = judgeAnswer();
    collectionView_->setHidden(true);
    practiceResultLabel_->setHidden(false);
    titleLabel_->setText("练习结果");
    practiceResultLabel_->setAttributedText(resultText(handledAnswer_, selectedAnswer_, right));
    addAttributedStringLineSpace(*practiceResultLabel_, 6, UIFont::systemFontOfSize(14));
    // Called once both visibility flags are set, so the bottom edge moves from the grid to the
    // result label.
    remakeLayout();
}
