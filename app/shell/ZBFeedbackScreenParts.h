#pragma once
// Internal to the feedback screen's sources (ZBFeedbackViewController*.cpp): the constants, colours and
// small helpers its parts share, and the message row of its list.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UITableViewCell.h"
#include "ZBPalette.h"

namespace feedback_screen {

inline constexpr CGFloat kBarHeight = 44;
inline constexpr CGFloat kEditBarHeight = 88;
// The contact header above the list; its texts stay inside it.
inline constexpr CGFloat kContactHeaderHeight = 40;
inline constexpr double kMaximumRecording = 60;
inline const char* const kContactKeys[] = {"qq", "phone", "email", "plain"};
inline const char* const kContactChoices[] = {"QQ", "Phone", "Email", "Other"};
inline const char* const kContactPlaceholders[] = {"for QQ number", "for phone number", "for email address",
                                                   "anything else?"};

inline std::shared_ptr<UIColor> accent() {
    return ZBPalette::brandRed();
}

inline std::string trim(const std::string& text, const char* characters) {
    auto first = text.find_first_not_of(characters);
    if (first == std::string::npos) return "";
    auto last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

inline std::string format(const std::string& pattern, long value) {
    std::string text = pattern;
    auto at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(value));
    return text;
}

// A row of the conversation: the text, the picture, the voice's play button, the time and the mark that
// tells own records from replies.
class FeedbackMessageCell : public UITableViewCell {
public:
    explicit FeedbackMessageCell(const std::string& identifier)
        : UITableViewCell(UITableViewCellStyle::Default, identifier) {
        mark = UIView::create();
        content = UILabel::create();
        content->setFont(UIFont::systemFontOfSize(14));
        content->setNumberOfLines(0);
        time = UILabel::create();
        time->setFont(UIFont::systemFontOfSize(10));
        thumb = UIButton::create();
        play = UIButton::create();
        for (const auto& view :
             std::initializer_list<std::shared_ptr<UIView>>{mark, content, time, thumb, play})
            contentView()->addSubview(view);
    }
    std::shared_ptr<UIView> mark;
    std::shared_ptr<UILabel> content, time;
    std::shared_ptr<UIButton> thumb, play;
};

inline std::shared_ptr<UIButton> barButton(const std::string& title) {
    auto button = UIButton::create();
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(ZBPalette::textDark(), UIControlStateNormal);
    return button;
}

}  // namespace feedback_screen
