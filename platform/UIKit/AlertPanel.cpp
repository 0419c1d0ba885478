#include "AlertPanel.h"

#include "UILabel.h"
#include "UIScreen.h"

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
    std::vector<std::shared_ptr<UIButton>> made;
    for (auto& entry : buttons) {
        auto button = UIButton::create(CGRectMake(0, y, width, 44));
        button->setTitle(entry.title, UIControlStateNormal);
        button->setTitleColor(
            entry.destructive ? UIColor::colorWithRGB(255, 59, 48) : UIColor::colorWithRGB(0, 122, 255),
            UIControlStateNormal);
        button->titleLabel()->setFont(entry.bold ? UIFont::boldSystemFontOfSize(17)
                                                 : UIFont::systemFontOfSize(17));
        button->setEnabled(entry.enabled);
        if (entry.tapped)
            button->addTarget([tapped = entry.tapped](UIControl&) { tapped(); }, UIControlEventTouchUpInside);
        box->addSubview(button);
        made.push_back(button);
        y += 44;
    }
    const CGFloat boxY = sheet ? screen.size.height - y - 10 : (screen.size.height - y) / 2;
    box->setFrame({{(screen.size.width - width) / 2, boxY}, {width, y}});
    return made;
}
