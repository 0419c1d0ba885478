#pragma once
// ZBTeacherHeaderView: the blue top of the teacher info page: the teacher's round avatar (the default
// avatar until the picture loads, or when it cannot) and "<name>   <subject>". A failed avatar load is
// logged without the address's query (the addresses are signed).
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UIView.h"

class UIImageView;
class UILabel;
class ZBTeacherInfo;

class ZBTeacherHeaderView : public UIView {
public:
    static std::shared_ptr<ZBTeacherHeaderView> create(const CGRect& frame);
    explicit ZBTeacherHeaderView(const CGRect& frame) : UIView(frame) {}

    void setTeacher(std::shared_ptr<ZBTeacherInfo> teacher);
    const std::shared_ptr<ZBTeacherInfo>& teacher() const { return teacher_; }
    const std::shared_ptr<UIImageView>& avatarImageView() const { return avatarImageView_; }
    const std::shared_ptr<UILabel>& nameLabel() const { return nameLabel_; }

    // The address without its query and fragment, for the log.
    static std::string addressForLog(const std::string& address);

private:
    void build();

    std::shared_ptr<ZBTeacherInfo> teacher_;
    std::shared_ptr<UIImageView> avatarImageView_;
    std::shared_ptr<UILabel> nameLabel_;
};
