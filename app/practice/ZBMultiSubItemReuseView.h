#pragma once
// ZBMultiSubItemReuseView: one page of the composite problem pager: the sub-question's stem above a
// separator and its choice list, scrolling when taller than the page.
//
// Threading: main thread only.
#include <memory>

#include "RichTextLabel.h"
#include "UIScrollView.h"
#include "ZBPracticeAnswerSelectionView.h"

class ZBMultiSubItemReuseView : public UIScrollView {
public:
    static std::shared_ptr<ZBMultiSubItemReuseView> create();

    // Multiple selection exactly for problem type 2.
    void renderWithStem(const ZBPracticeProblemItems& stem,
                        const ZBPracticeAnswerSelectionView::Options& options, long problemType);

    const std::shared_ptr<RichTextLabel>& itemLabel() const { return itemLabel_; }
    const std::shared_ptr<ZBPracticeAnswerSelectionView>& selectionView() const { return selectionView_; }

private:
    void build();
    std::shared_ptr<RichTextLabel> itemLabel_;
    std::shared_ptr<UIView> separator_;
    std::shared_ptr<ZBPracticeAnswerSelectionView> selectionView_;
};
