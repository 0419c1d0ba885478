#pragma once
// ZBPublishViewController: the note composer ("发笔记"): a short text and a few pictures, sent with the
// "发送" button. It sends nothing itself: with neither text nor picture it says "请输入文字或选择图片";
// otherwise it hands itself to `completAction`, whose owner reads the text and pictures, does its work
// and pops the composer (on failure it leaves it open with its contents). The caller sets
// `maxImageNumber` (1 or more; else the picture row's 9) and `maxTextNumber` (1 or more; else no text)
// before the screen loads.
//
// Threading: main thread only.
#include <functional>
#include <memory>

#include "ZBPublishView.h"
#include "ZBViewController.h"

class ZBPublishViewController : public ZBViewController {
public:
    using CompletAction = std::function<void(ZBPublishViewController&)>;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void rightBarButtonPressed() override;
    void setupSubviews();

    const std::shared_ptr<ZBPublishView>& publishView();
    int maxImageNumber() const { return maxImageNumber_; }
    void setMaxImageNumber(int number) { maxImageNumber_ = number; }
    int maxTextNumber() const { return maxTextNumber_; }
    void setMaxTextNumber(int number) { maxTextNumber_ = number; }
    void setCompletAction(CompletAction action) { completAction_ = std::move(action); }

    // What the caller reads back.
    std::string text();
    std::vector<std::string> photoUrls();

private:
    void setLightStatusBar();
    std::shared_ptr<ZBPublishView> publishView_;
    int maxImageNumber_ = 0;
    int maxTextNumber_ = 0;
    CompletAction completAction_;
};
