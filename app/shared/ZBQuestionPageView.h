#pragma once
// ZBQuestionPageView: the page inside a question pager's scroll area. Its height follows its content, so
// every layout pass (a picture that arrived and changed a view's height, a view shown or hidden) runs
// `onLayout`, where the pager measures the page again and sizes the scroll area's content.
//
// Threading: main thread only.
#include <functional>

#include "UIView.h"

class ZBQuestionPageView : public UIView {
public:
    void setOnLayout(std::function<void()> onLayout) { onLayout_ = std::move(onLayout); }
    void layoutSubviews() override;

private:
    std::function<void()> onLayout_;
    bool inLayout_ = false;
};
