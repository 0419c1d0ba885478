/*
 * Stacks a round avatar above a centred line of text and fills both from a teacher record.
 * create() makes the view and runs build() straight after, so both subviews exist before
 * setTeacher() touches them. setTeacher() can be called again with another record; a null one
 * replaces the stored record but leaves the picture and the text as they were.
 */
#include "ZBTeacherHeaderView.h"

#include "ConstraintMaker.h"
#include "Log.h"
#include "RemoteImageLoader.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIResponder+WeakSelf.h"
#include "ZBPalette.h"
#include "ZBTeacherInfo.h"

std::shared_ptr<ZBTeacherHeaderView> ZBTeacherHeaderView::create(const CGRect& frame) {
    auto view = std::make_shared<ZBTeacherHeaderView>(frame);
    // build() takes a shared pointer to the view itself, so it has to wait until make_shared has
    // finished and cannot move into the constructor.
    view->build();
    return view;
}

void ZBTeacherHeaderView::build() {
    setBackgroundColor(ZBPalette::chartBlue());
    avatarImageView_ = UIImageView::create();
    // Half of the 84 pt side set in the constraints below, which turns the clipped square into a
    // circle; change the two together.
    avatarImageView_->layer()->setCornerRadius(42);
    avatarImageView_->layer()->setBorderWidth(2.5);
    avatarImageView_->layer()->setBorderColor(UIColor::whiteColor());
    avatarImageView_->setClipsToBounds(true);
    avatarImageView_->setContentMode(UIViewContentMode::ScaleAspectFill);
    nameLabel_ = UILabel::create();
    nameLabel_->setFont(UIFont::boldSystemFontOfSize(18));
    nameLabel_->setTextColor(UIColor::whiteColor());
    nameLabel_->setTextAlignment(NSTextAlignment::Center);
    addSubview(avatarImageView_);
    addSubview(nameLabel_);
    auto self = sharedSelfOf(this);
    avatarImageView_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(self).offset(30);
        make.centerX().equalTo(self);
        make.width().height().equalTo(84);
    });
    nameLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(avatarImageView_, Attribute::Bottom).offset(12);
        make.left().right().equalTo(self);
    });
}

void ZBTeacherHeaderView::setTeacher(std::shared_ptr<ZBTeacherInfo> teacher) {
    teacher_ = std::move(teacher);
    if (!teacher_) return;
    const std::string address = teacher_->avatar;
    setImageWithURL(avatarImageView_, address, UIImage::imageNamed("default_avatar"),
                    [address](std::shared_ptr<UIImage> image) {
                        if (!image)
                            QLOG(LogLevel::Warning, "teacher avatar not loaded: " + addressForLog(address));
                    });
    nameLabel_->setText(teacher_->name + "   " + teacher_->subject);
}

std::string ZBTeacherHeaderView::addressForLog(const std::string& address) {
    // Cuts at whichever of the two marks comes first: "a/b.png?s=1#x" becomes "a/b.png". With
    // neither mark the search gives npos and the whole address is kept.
    return address.substr(0, address.find_first_of("?#"));
}
