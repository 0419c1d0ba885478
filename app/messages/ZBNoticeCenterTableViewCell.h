#pragma once
// ZBNoticeCenterTableViewCell: a row of the notice centre: the unread dot, the notice text (every line,
// wrapping at characters) and its time below. Setting `content`, `time` or `isRead` shows it at once.
//
// Threading: main thread only (`cellHeightWithContent` is a pure measure, safe from any thread).
#include <memory>
#include <string>

#include "UIImageView.h"
#include "UILabel.h"
#include "UITableViewCell.h"

class ZBNoticeCenterTableViewCell : public UITableViewCell {
public:
    static constexpr const char* reuseIdentifier = "cell";

    ZBNoticeCenterTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<ZBNoticeCenterTableViewCell> create();

    // The row height for a notice text: its height in the 16-pt system font at the screen width − 46,
    // plus 52.5.
    static double cellHeightWithContent(const std::string& content);

    const std::string& content() const { return content_; }
    void setContent(const std::string& content);
    const std::string& time() const { return time_; }
    void setTime(const std::string& time);
    bool isRead() const { return isRead_; }
    void setIsRead(bool isRead);

    const std::shared_ptr<UIImageView>& unreadImageView() const { return unreadImageView_; }
    const std::shared_ptr<UILabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<UILabel>& timeLabel() const { return timeLabel_; }

private:
    void setUpViews();
    std::string content_, time_;
    bool isRead_ = false;
    std::shared_ptr<UIImageView> unreadImageView_;
    std::shared_ptr<UILabel> contentLabel_, timeLabel_;
};
