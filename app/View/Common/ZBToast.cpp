/*
 * Puts timed messages and a lasting spinner on a view through MBProgressHUD. The short overloads
 * fill in a null view or the default delay and end in show, where the HUD is built and its hiding
 * scheduled. A null view is turned into the key window before any HUD call, in showing and hiding
 * alike, so a HUD shown without a view is looked for in the same place.
 */
#include "ZBToast.h"

#include "UIImageView.h"
#include "UIWindow.h"

namespace {
std::shared_ptr<UIView> orKeyWindow(std::shared_ptr<UIView> view) {
    if (view) return view;
    return UIWindow::keyWindow();
}
}  // namespace

std::shared_ptr<MBProgressHUD> ZBToast::show(const std::string& text, const std::string& icon,
                                             std::shared_ptr<UIView> view, float delay) {
    view = orKeyWindow(std::move(view));
    // Callers that use the returned HUD must expect null, both here and when text and icon are
    // empty.
    if (!view) return nullptr;  // no window yet: nothing to show it on
    // Nothing to say (an error that is told as nothing): nothing shown.
    if (text.empty() && icon.empty()) return nullptr;
    auto hud = MBProgressHUD::showHUDAddedTo(view, true);
    // In MBProgressHUD the details label wraps over several lines, while the main label keeps to
    // one.
    hud->setDetailsLabelText(text);
    if (!icon.empty())
        hud->setCustomView(
            UIImageView::create(UIImage::imageNamed(MBProgressHUD::bundleName() + "/" + icon)));
    // Set even without an icon: with no custom view this mode leaves the text alone, where the
    // default mode would add a spinner.
    hud->setMode(MBProgressHUDMode::CustomView);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, static_cast<double>(delay));
    return hud;
}

void ZBToast::showError(const std::string& text, std::shared_ptr<UIView> view, float delay) {
    show(text, "error.png", std::move(view), delay);
}
void ZBToast::showSuccess(const std::string& text, std::shared_ptr<UIView> view, float delay) {
    show(text, "success.png", std::move(view), delay);
}
void ZBToast::showInfo(const std::string& text, std::shared_ptr<UIView> view, float delay) {
    show(text, "", std::move(view), delay);
}
void ZBToast::showInfo(const std::string& text) {
    showInfo(text, nullptr, kDefaultDelay);
}
void ZBToast::showSuccess(const std::string& text, float delay) {
    showSuccess(text, nullptr, delay);
}
void ZBToast::showError(const std::string& text, float delay) {
    showError(text, nullptr, delay);
}
void ZBToast::showSuccess(const std::string& text) {
    showSuccess(text, nullptr, kDefaultDelay);
}
void ZBToast::showError(const std::string& text) {
    showError(text, nullptr, kDefaultDelay);
}

std::shared_ptr<MBProgressHUD> ZBToast::showMessage(const std::string& text, std::shared_ptr<UIView> view) {
    view = orKeyWindow(std::move(view));
    if (!view) return nullptr;
    auto hud = MBProgressHUD::showHUDAddedTo(view, true);
    hud->setLabelText(text);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDimBackground(true);
    return hud;
}
std::shared_ptr<MBProgressHUD> ZBToast::showMessage(const std::string& text) {
    return showMessage(text, nullptr);
}

void ZBToast::hideHUDForView(std::shared_ptr<UIView> view) {
    view = orKeyWindow(std::move(view));
    if (view) MBProgressHUD::hideHUDForView(view, true);
}
void ZBToast::hideHUD() {
    hideHUDForView(nullptr);
}
