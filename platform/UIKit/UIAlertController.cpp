/*
 * Turns a list of actions into the buttons of an alert or sheet and accepts a single answer.
 * loadView copies titles and enabled states into the buttons, so actions should be complete before
 * the view loads. A tapped button, a title from the driver and Escape all end in choose, where
 * answered_ stops a second answer.
 */
#include "UIAlertController.h"

#include "AlertPanel.h"
#include "Log.h"
#include "UIScreen.h"

void UIAlertController::addAction(const std::shared_ptr<UIAlertAction>& action) {
    if (!action) return;
    if (action->style() == UIAlertActionStyle::Cancel) {
        // The first cancel stays, which leaves Escape one action to choose.
        for (auto& a : actions_) {
            if (a->style() == UIAlertActionStyle::Cancel) {
                QLOG_ERROR("UIAlertController: a second cancel action \"" + action->title() +
                           "\" is ignored");
                return;
            }
        }
    }
    actions_.push_back(action);
}

void UIAlertController::loadView() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto root = UIView::create(screen);
    setView(root);
    const bool sheet = style_ == UIAlertControllerStyle::ActionSheet;
    // Cancel goes last on a sheet, as the platform lays it out.
    std::vector<std::shared_ptr<UIAlertAction>> ordered;
    // Two passes keep the order within each group: Cancel, Delete, Save becomes Delete, Save,
    // Cancel on a sheet, while an alert takes everything in the first pass.
    for (auto& a : actions_)
        if (!sheet || a->style() != UIAlertActionStyle::Cancel) ordered.push_back(a);
    for (auto& a : actions_)
        if (sheet && a->style() == UIAlertActionStyle::Cancel) ordered.push_back(a);
    std::vector<AlertPanelButton> buttons;
    // The controller keeps the buttons in buttons_, so callbacks holding it strongly would form a
    // cycle.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    for (auto& action : ordered) {
        std::weak_ptr<UIAlertAction> weakAction = action;
        buttons.push_back({action->title(), action->style() == UIAlertActionStyle::Destructive,
                           action->style() == UIAlertActionStyle::Cancel, action->isEnabled(),
                           [weakAction, weakSelf] {
                               auto self = std::static_pointer_cast<UIAlertController>(weakSelf.lock());
                               if (auto a = weakAction.lock(); self && a) self->choose(a);
                           }});
    }
    buttons_ = layoutAlertPanel(*root, alertTitle_, message_, sheet, buttons);
}

// Matches by title, not identity: of two actions with equal titles the first button laid out is
// returned for both. Finds nothing before loadView has run.
std::shared_ptr<UIButton> UIAlertController::buttonForAction(
    const std::shared_ptr<UIAlertAction>& action) const {
    for (auto& b : buttons_) {
        if (b->currentTitle() == action->title()) return b;
    }
    return nullptr;
}

bool UIAlertController::tapActionWithTitle(const std::string& title) {
    if (answered_) return false;
    for (auto& action : actions_) {
        if (action->title() == title) {
            // The first action with the title decides, even if a later one of the same title is
            // enabled.
            if (!action->isEnabled()) return false;
            choose(action);
            return true;
        }
    }
    return false;
}

// Returns true even when nothing is chosen, as with a disabled cancel, so the key counts as
// handled.
bool UIAlertController::accessibilityPerformEscape() {
    for (auto& action : actions_)
        if (action->style() == UIAlertActionStyle::Cancel) {
            if (!answered_ && action->isEnabled()) choose(action);
            return true;
        }
    // Nothing to decide: closing is all its one button does.
    if (actions_.size() == 1 && !actions_[0]->hasHandler() && !answered_ && actions_[0]->isEnabled())
        choose(actions_[0]);
    return true;
}

void UIAlertController::choose(const std::shared_ptr<UIAlertAction>& action) {
    if (answered_) return;  // a second tap during the fade-out does nothing
    // Set before the dismissal and the handler, so a call back into this alert from either finds
    // it answered.
    answered_ = true;
    // Keeps the controller alive to the end of the method: the dismissal may drop the last other
    // owner, and `action` can be a reference into its actions_.
    auto self = std::static_pointer_cast<UIAlertController>(sharedController());
    dismissViewControllerAnimated(false);
    action->runHandler();
}

std::shared_ptr<UIAlertController> visibleAlertController() {
    auto windows = UIWindow::visibleWindows();
    // Goes from the back of the window list and looks at each window's top controller alone, so an
    // alert with something presented over it is passed by.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto top = topViewController(*it);
        if (auto alert = std::dynamic_pointer_cast<UIAlertController>(top)) return alert;
    }
    return nullptr;
}
