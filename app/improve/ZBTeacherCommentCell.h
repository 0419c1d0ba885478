#pragma once
// ZBTeacherCommentCell: one teacher's comment in the score detail: the round avatar (the subject's
// practice icon until the picture loads, or when it cannot), "<name>   <subject>", the comment text on
// as many lines as it needs, and the thank button ("  感谢" while it can be thanked, "  已感谢" disabled
// once thanked). Avatar and name run the avatar block, the button the thank block, each with the comment.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

#include "UITableViewCell.h"

class UIButton;
class UIImageView;
class UILabel;
class ZBTeacherComment;

class ZBTeacherCommentCell : public UITableViewCell {
public:
    static constexpr const char* reuseIdentifier = "kZBTeacherCommentCellIdentifier";
    using CommentBlock = std::function<void(const std::shared_ptr<ZBTeacherComment>&)>;
    ZBTeacherCommentCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setupWithComment(std::shared_ptr<ZBTeacherComment> comment);
    void setAvatarTapActionBlock(CommentBlock block) { avatarTapActionBlock_ = std::move(block); }
    void setThankActionBlock(CommentBlock block) { thankActionBlock_ = std::move(block); }

    const std::shared_ptr<ZBTeacherComment>& comment() const { return comment_; }
    const std::shared_ptr<UIImageView>& avatarImageView() const { return avatarImageView_; }
    const std::shared_ptr<UILabel>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<UILabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<UIButton>& thankButton() const { return thankButton_; }
    const std::shared_ptr<UIView>& bottomLineView() const { return bottomLineView_; }

private:
    void thankAction();
    void avatarTapAction();

    std::shared_ptr<ZBTeacherComment> comment_;
    std::shared_ptr<UIImageView> avatarImageView_;
    std::shared_ptr<UILabel> nameLabel_, contentLabel_;
    std::shared_ptr<UIButton> thankButton_;
    std::shared_ptr<UIView> bottomLineView_;
    CommentBlock avatarTapActionBlock_, thankActionBlock_;
};
