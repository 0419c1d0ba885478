#pragma once
// ZBScoreQueryListHeaderCell: the first row of an exam in the score query list — the mark, the exam type
// and date, the disclosure arrow, and a dot while the exam has teacher comments not yet seen.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UIImageView.h"
#include "UILabel.h"
#include "ZBTableViewCell.h"

class ZBScoreQueryListHeaderCell : public ZBTableViewCell {
public:
    explicit ZBScoreQueryListHeaderCell(const std::string& reuseIdentifier);
    void setupText(const std::string& text);
    void setShowsNotice(bool shows);

    const std::shared_ptr<UILabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<UIView>& noticeImageView() const { return noticeImageView_; }

private:
    std::shared_ptr<UILabel> contentLabel_;
    std::shared_ptr<UIImageView> rightImageView_;
    std::shared_ptr<UIView> noticeImageView_;
};
