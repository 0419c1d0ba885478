#include "UIAlertController.h"

#include "Log.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UIScreen.h"

void UIAlertController::addAction(const std::shared_ptr<UIAlertAction>& action) {
    if (!action) return;
    if (action->style() == UIAlertActionStyle::Cancel) {
        for (auto& a : actions_) {
            if (a->style() == UIAlertActionStyle::Cancel) {
                QLOG_ERROR("UIAlertController: a second cancel action \"" + action->title() + "\" is ignored");
                return;
            }
        }
    }
    actions_.push_back(action);
}

void UIAlertController::loadView() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto root = UIView::create(screen);
    root->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    setView(root);
    const bool sheet = style_ == UIAlertControllerStyle::ActionSheet;
    const CGFloat width = sheet ? screen.size.width - 20 : 270;
    auto box = UIView::create();
    box->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    box->layer()->setCornerRadius(13);
    box->setClipsToBounds(true);
    root->addSubview(box);
    CGFloat y = 12;
    auto addText = [&](const std::optional<std::string>& text, bool bold) {
        if (!text || text->empty()) return;
        auto label = UILabel::create();
        label->setText(*text);
        label->setNumberOfLines(0);
        label->setTextAlignment(NSTextAlignment::Center);
        label->setFont(bold ? UIFont::boldSystemFontOfSize(17) : UIFont::systemFontOfSize(13));
        CGSize s = label->sizeThatFits({width - 32, 10000});
        label->setFrame({{16, y}, {width - 32, s.height}});
        y += s.height + 6;
        box->addSubview(label);
    };
    addText(alertTitle_, true);
    addText(message_, false);
    if (y > 12) y += 6;
    // Cancel goes last on a sheet, as the platform lays it out.
    std::vector<std::shared_ptr<UIAlertAction>> ordered;
    for (auto& a : actions_) if (!sheet || a->style() != UIAlertActionStyle::Cancel) ordered.push_back(a);
    for (auto& a : actions_) if (sheet && a->style() == UIAlertActionStyle::Cancel) ordered.push_back(a);
    buttons_.clear();
    for (auto& action : ordered) {
        auto button = UIButton::create(CGRectMake(0, y, width, 44));
        button->setTitle(action->title(), UIControlStateNormal);
        button->setTitleColor(action->style() == UIAlertActionStyle::Destructive ? UIColor::colorWithRGB(255, 59, 48)
                                                                                : UIColor::colorWithRGB(0, 122, 255),
                              UIControlStateNormal);
        button->titleLabel()->setFont(action->style() == UIAlertActionStyle::Cancel ? UIFont::boldSystemFontOfSize(17)
                                                                                    : UIFont::systemFontOfSize(17));
        button->setEnabled(action->isEnabled());
        std::weak_ptr<UIAlertAction> weakAction = action;
        std::weak_ptr<UIResponder> weakSelf = weak_from_this();
        button->addTarget(
            [weakAction, weakSelf](UIControl&) {
                auto self = std::static_pointer_cast<UIAlertController>(weakSelf.lock());
                if (auto a = weakAction.lock(); self && a) self->choose(a);
            },
            UIControlEventTouchUpInside);
        box->addSubview(button);
        buttons_.push_back(button);
        y += 44;
    }
    const CGFloat boxY = sheet ? screen.size.height - y - 10 : (screen.size.height - y) / 2;
    box->setFrame({{(screen.size.width - width) / 2, boxY}, {width, y}});
}

std::shared_ptr<UIButton> UIAlertController::buttonForAction(const std::shared_ptr<UIAlertAction>& action) const {
    for (auto& b : buttons_) {
        if (b->currentTitle() == action->title()) return b;
    }
    return nullptr;
}

bool UIAlertController::tapActionWithTitle(const std::string& title) {
    if (answered_) return false;
    for (auto& action : actions_) {
        if (action->title() == title) {
            if (!action->isEnabled()) return false;
            choose(action);
            return true;
        }
    }
    return false;
}

void UIAlertController::choose(const std::shared_ptr<UIAlertAction>& action) {
    if (answered_) return;  // a second tap during the fade-out does nothing
    answered_ = true;
    auto self = std::static_pointer_cast<UIAlertController>(sharedController());
    dismissViewControllerAnimated(false);
    action->runHandler();
}

std::shared_ptr<UIAlertController> visibleAlertController() {
    auto windows = UIWindow::visibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto top = topViewController(*it);
        if (auto alert = std::dynamic_pointer_cast<UIAlertController>(top)) return alert;
    }
    return nullptr;
}
