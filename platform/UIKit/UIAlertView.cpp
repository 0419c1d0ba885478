#include "UIAlertView.h"

#include "LegacyAlertPanel.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UIWindow.h"

std::shared_ptr<UIWindow> LegacyAlertPanel::show(const std::shared_ptr<UIView>& root,
                                                 std::function<void(long)> tapped) const {
    const CGRect screen = UIScreen::mainScreen().bounds();
    root->setFrame(screen);
    root->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    for (auto& sub : root->subviews()) sub->removeFromSuperview();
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
    addText(title, true);
    addText(message, false);
    if (y > 12) y += 6;
    for (long index : order) {
        auto button = UIButton::create(CGRectMake(0, y, width, 44));
        button->setTitle(buttonTitles[std::size_t(index)], UIControlStateNormal);
        button->setTitleColor(index == destructiveIndex ? UIColor::colorWithRGB(255, 59, 48)
                                                        : UIColor::colorWithRGB(0, 122, 255),
                              UIControlStateNormal);
        button->titleLabel()->setFont(index == cancelIndex ? UIFont::boldSystemFontOfSize(17)
                                                           : UIFont::systemFontOfSize(17));
        button->addTarget([tapped, index](UIControl&) { tapped(index); }, UIControlEventTouchUpInside);
        box->addSubview(button);
        y += 44;
    }
    const CGFloat boxY = sheet ? screen.size.height - y - 10 : (screen.size.height - y) / 2;
    box->setFrame({{(screen.size.width - width) / 2, boxY}, {width, y}});
    auto window = UIWindow::create(screen);
    window->setWindowLevel(UIWindowLevelAlert);
    window->setRootView(root);
    window->makeKeyAndVisible();
    return window;
}

UIAlertView::UIAlertView(std::optional<std::string> title, std::optional<std::string> message,
                         std::weak_ptr<UIAlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
    if (cancelButtonTitle) {
        cancelButtonIndex_ = 0;
        buttonTitles_.push_back(*cancelButtonTitle);
    }
    for (auto& t : otherButtonTitles) buttonTitles_.push_back(std::move(t));
}

long UIAlertView::addButtonWithTitle(const std::string& title) {
    buttonTitles_.push_back(title);
    return long(buttonTitles_.size()) - 1;
}

std::string UIAlertView::buttonTitleAtIndex(long index) const {
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[std::size_t(index)] : std::string();
}

long UIAlertView::firstOtherButtonIndex() const {
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex_) return i;
    return -1;
}

void UIAlertView::show() {
    if (window_) return;
    LegacyAlertPanel panel;
    panel.title = title_;
    panel.message = message_;
    panel.buttonTitles = buttonTitles_;
    for (long i = 0; i < numberOfButtons(); ++i) panel.order.push_back(i);
    panel.cancelIndex = cancelButtonIndex_;
    std::weak_ptr<UIView> weak = weakSelf();
    window_ = panel.show(shared(), [weak](long index) {
        if (auto self = std::static_pointer_cast<UIAlertView>(weak.lock())) self->clicked(index);
    });
}

void UIAlertView::clicked(long index) { clickLegacyAlert(*this, window_, index); }

void UIAlertView::dismissWithClickedButtonIndex(long buttonIndex, bool) {
    dismissLegacyAlert(*this, window_, buttonIndex);
}

bool UIAlertView::tapButtonWithTitle(const std::string& title) {
    if (!window_) return false;
    const long index = legacyButtonIndex(buttonTitles_, title);
    if (index < 0) return false;
    clicked(index);
    return true;
}

std::shared_ptr<UIAlertView> UIAlertView::visibleAlertView() { return visibleLegacyAlert<UIAlertView>(); }
