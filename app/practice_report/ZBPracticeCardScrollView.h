#pragma once
// ZBPracticeCardScrollView: the scroll view of the practice screens that stack cards of their own height
// (the report, the preview). The owner places its views in `stackView`, which spans the scroll view's
// width and is as high as its constraints make it; after each layout the content size follows the stack,
// plus `bottomMargin`, so the screen scrolls over all of it.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "UIScrollView.h"

class ZBPracticeCardScrollView : public UIScrollView {
public:
    static std::shared_ptr<ZBPracticeCardScrollView> create(double bottomMargin);

    const std::shared_ptr<UIView>& stackView() const { return stackView_; }
    // Constrains the cards one under the other, 9 points apart, the first under `above`, full width; the
    // last one ends the stack.
    static void stackCards(std::shared_ptr<UIView> above, const std::vector<std::shared_ptr<UIView>>& cards);
    void layoutSubviews() override;

private:
    std::shared_ptr<UIView> stackView_;
    double bottomMargin_ = 0;
};
