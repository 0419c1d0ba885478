#include "AlertPanel.h"

#include <cmath>

#include "UILabel.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "UITouch.h"

namespace {

// Room kept free around a panel taller than the screen: the status bar's strip above, a margin below.
constexpr CGFloat kTopRoom = 30, kBottomRoom = 10, kButtonHeight = 44;

// The scrolling part of a long panel. It takes every touch on its buttons itself, so that a drag that
// starts on a button scrolls the list; a touch that ends without travelling taps the button under it.
class PanelList : public UIScrollView {
public:
    using UIScrollView::UIScrollView;

    std::shared_ptr<UIView> hitTest(const CGPoint& point, UIEvent* event) override {
        return UIScrollView::hitTest(point, event) ? shared() : nullptr;
    }
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override {
        if (!touches.empty()) start_ = touches.front()->locationInView(nullptr);
        UIScrollView::touchesBegan(touches, event);
    }
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override {
        UIScrollView::touchesEnded(touches, event);
        if (touches.empty()) return;
        const CGPoint end = touches.front()->locationInView(nullptr);
        if (std::hypot(end.x - start_.x, end.y - start_.y) >= kTapTravel) return;
        const CGPoint inside = touches.front()->locationInView(shared());
        for (const auto& view : subviews())
            if (auto button = std::dynamic_pointer_cast<UIButton>(view);
                button && button->isEnabled() && !button->isHidden() &&
                CGRectContainsPoint(button->frame(), inside)) {
                button->sendActionsForControlEvents(UIControlEventTouchUpInside);
                return;
            }
    }

private:
    // As far as a finger may wobble in a tap; further, it is a drag.
    static constexpr CGFloat kTapTravel = 10;
    CGPoint start_{};
};

}  // namespace

std::vector<std::shared_ptr<UIButton>> layoutAlertPanel(UIView& root, const std::optional<std::string>& title,
                                                        const std::optional<std::string>& message, bool sheet,
                                                        const std::vector<AlertPanelButton>& buttons) {
    const CGRect screen = root.bounds();
    root.setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    const CGFloat width = sheet ? screen.size.width - 20 : 270;
    auto box = UIView::create();
    box->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    box->layer()->setCornerRadius(13);
    box->setClipsToBounds(true);
    root.addSubview(box);
    // Texts and buttons go into `content`; when they are taller than the screen allows, `content` is a
    // scroll view and the cancel button, when it comes last, stays below it in view.
    auto content = UIView::create();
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
        content->addSubview(label);
    };
    addText(title, true);
    addText(message, false);
    if (y > 12) y += 6;
    std::vector<std::shared_ptr<UIButton>> made;
    for (auto& entry : buttons) {
        auto button = UIButton::create(CGRectMake(0, y, width, kButtonHeight));
        button->setTitle(entry.title, UIControlStateNormal);
        button->setTitleColor(
            entry.destructive ? UIColor::colorWithRGB(255, 59, 48) : UIColor::colorWithRGB(0, 122, 255),
            UIControlStateNormal);
        button->titleLabel()->setFont(entry.bold ? UIFont::boldSystemFontOfSize(17)
                                                 : UIFont::systemFontOfSize(17));
        button->setEnabled(entry.enabled);
        if (entry.tapped)
            button->addTarget([tapped = entry.tapped](UIControl&) { tapped(); }, UIControlEventTouchUpInside);
        made.push_back(button);
        y += kButtonHeight;
    }
    const CGFloat room = screen.size.height - kTopRoom - kBottomRoom;
    const bool pinnedCancel = !buttons.empty() && buttons.back().bold;
    const std::size_t scrolled = made.size() - (y > room && pinnedCancel ? 1 : 0);
    for (std::size_t i = 0; i < scrolled; ++i) content->addSubview(made[i]);
    CGFloat height = y;
    if (y > room) {
        // Taller than the screen: the list scrolls within the box, as the platform's long sheets do.
        auto scroll = std::make_shared<PanelList>();
        for (const auto& view : std::vector(content->subviews())) scroll->addSubview(view);
        const CGFloat fixed = scrolled < made.size() ? kButtonHeight : 0;
        const CGFloat contentHeight = y - fixed;
        scroll->setFrame(CGRectMake(0, 0, width, room - fixed));
        scroll->setContentSize(CGSizeMake(width, contentHeight));
        scroll->setShowsHorizontalScrollIndicator(false);
        content = scroll;
        if (fixed > 0) {
            made.back()->setFrame(CGRectMake(0, room - fixed, width, kButtonHeight));
            box->addSubview(made.back());
            // A hairline between the list running under it and the cancel button that stays.
            auto line = UIView::create(CGRectMake(0, room - fixed - 0.5, width, 0.5));
            line->setBackgroundColor(UIColor::colorWithWhite(0.8, 1));
            box->addSubview(line);
        }
        height = room;
    } else {
        content->setFrame(CGRectMake(0, 0, width, y));
    }
    box->insertSubview(content, 0);
    const CGFloat boxY =
        sheet ? screen.size.height - height - kBottomRoom : (screen.size.height - height) / 2;
    box->setFrame({{(screen.size.width - width) / 2, boxY}, {width, height}});
    return made;
}
