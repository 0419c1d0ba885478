#pragma once
// ZBWrongQuestionDetailSelectionView: the choice answer grid of the wrong-question pager's practice mode.
// From the question's stored correct answer it takes the option letters (A to D at least, up to the
// highest letter of the answer, four a row) and whether one or several letters are right ("选择答案（单选）"
// or "（多选）"); it keeps the letters the student picks (a single-choice pick replaces the earlier one, a
// multiple-choice pick toggles) and, when the pager asks, judges them against the correct letters and
// replaces the grid by the coloured result sentence under "练习结果". Nothing is sent or stored. The picked
// letters are named in alphabetical order.
//
// Threading: main thread only.
#include <memory>
#include <set>
#include <string>

#include "NSAttributedString.h"
#include "UICollectionView.h"
#include "UILabel.h"
#include "UIView.h"
#include "ZBWQQuestionModel.h"

class ZBWrongQuestionDetailSelectionView : public UIView,
                                           public UICollectionViewDataSource,
                                           public UICollectionViewDelegate {
public:
    static std::shared_ptr<ZBWrongQuestionDetailSelectionView> create();
    ZBWrongQuestionDetailSelectionView();

    static inline const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr long choiceType = 2;

    // The correct answer reduced to upper-case Latin letters in its own order.
    static std::string handleAnswerText(const std::string& answer);
    // Options offered for a reduced answer: 4, or up to its highest letter.
    static long optionCountOf(const std::string& handledAnswer);
    // Rows of the grid and items of a row for `optionCount` options.
    static long rowsOf(long optionCount);
    static long itemsInRow(long optionCount, long row);
    // The result sentence.
    static std::shared_ptr<NSAttributedString> resultText(const std::string& handledAnswer,
                                                          const std::string& selectedAnswer, bool right);

    void setContent(const std::shared_ptr<ZBWQQuestionModel>& model);
    void handleCorrectAnswer();
    // Rebuilds `selectedAnswer` and answers whether exactly the correct letters are picked.
    bool judgeAnswer();
    void showPracticeResult();

    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UICollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<UILabel>& practiceResultLabel() const { return practiceResultLabel_; }
    const std::shared_ptr<ZBWQQuestionModel>& model() const { return model_; }
    long optionCount() const { return optionCount_; }
    const std::string& handledAnswer() const { return handledAnswer_; }
    const std::set<std::string>& correctSet() const { return correctSet_; }
    const std::set<std::string>& selectedSet() const { return selectedSet_; }
    const std::set<NSIndexPath>& selectedIndexPathSet() const { return selectedIndexPathSet_; }
    const std::string& selectedAnswer() const { return selectedAnswer_; }

    long numberOfSectionsInCollectionView(UICollectionView&) override { return rowsOf(optionCount_); }
    long numberOfItemsInSection(UICollectionView&, long section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView&,
                                                                 const NSIndexPath& indexPath) override;
    CGSize sizeForItemAtIndexPath(UICollectionView&, UICollectionViewFlowLayout&,
                                  const NSIndexPath&) override;
    void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& indexPath) override;

private:
    void setUpViews();
    void remakeLayout();
    void unpick(const NSIndexPath& indexPath);

    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UICollectionView> collectionView_;
    std::shared_ptr<UILabel> practiceResultLabel_;
    std::shared_ptr<ZBWQQuestionModel> model_;
    long optionCount_ = 4;
    std::string handledAnswer_;
    std::set<std::string> correctSet_;
    std::set<std::string> selectedSet_;
    std::set<NSIndexPath> selectedIndexPathSet_;
    std::string selectedAnswer_;
};
