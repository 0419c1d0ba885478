#pragma once
// ZBScorePublishFlowViewController: the help screen "成绩发布流程" that explains how exam scores are
// published: one tall picture ("publish_flow") scaled to the screen width, scrolled vertically. Opened from
// the score query list's help button. Shows only bundled content; nothing is fetched.
//
// Threading: main thread only.
#include <memory>

#include "UIScrollView.h"
#include "ZBViewController.h"

class ZBScorePublishFlowViewController : public ZBViewController {
public:
    void viewDidLoad() override;
    const std::shared_ptr<UIScrollView>& rootScrollView();

private:
    std::shared_ptr<UIScrollView> rootScrollView_;
};
