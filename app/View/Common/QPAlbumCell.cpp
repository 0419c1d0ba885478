/*
 * Fills and places the three views of an album row. Each view is created and added to the content
 * view when its getter is first called, so `setAlbum` and `layoutSubviews` go through the getters
 * and may run in either order.
 */
#include "QPAlbumCell.h"

#include <string>

#include "QPPhotoModel.h"
#include "ZBPalette.h"

QPAlbumCell::QPAlbumCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

const std::shared_ptr<UIImageView>& QPAlbumCell::posterView() {
    if (!posterView_) {
        posterView_ = std::make_shared<UIImageView>();
        contentView()->addSubview(posterView_);
    }
    return posterView_;
}

const std::shared_ptr<UILabel>& QPAlbumCell::nameLab() {
    if (!nameLab_) {
        nameLab_ = std::make_shared<UILabel>();
        nameLab_->setFont(UIFont::systemFontOfSize(15));
        nameLab_->setTextColor(ZBPalette::textDark());
        contentView()->addSubview(nameLab_);
    }
    return nameLab_;
}

const std::shared_ptr<UILabel>& QPAlbumCell::countLab() {
    if (!countLab_) {
        countLab_ = std::make_shared<UILabel>();
        countLab_->setFont(UIFont::systemFontOfSize(13));
        countLab_->setTextColor(ZBPalette::textGrey());
        contentView()->addSubview(countLab_);
    }
    return countLab_;
}

void QPAlbumCell::setAlbum(std::shared_ptr<QPAlbumModel> album) {
    album_ = std::move(album);
    // A null album is stored, but the views keep what they show.
    if (!album_) return;
    posterView()->setImage(album_->posterImage());
    nameLab()->setText(album_->name());
    countLab()->setText(std::to_string(album_->photoCount()));
    // The label frames depend on the size of their texts, so new texts need a new layout pass.
    setNeedsLayout();
}

void QPAlbumCell::layoutSubviews() {
    // The base class goes first, as it places the content view that holds these views.
    UITableViewCell::layoutSubviews();
    // Setting either marks the cell for layout again, so only when it changes.
    if (!(separatorInset() == UIEdgeInsetsZero)) setSeparatorInset(UIEdgeInsetsZero);
    if (!(layoutMargins() == UIEdgeInsetsZero)) setLayoutMargins(UIEdgeInsetsZero);
    const CGFloat h = frame().size.height;
    posterView()->setFrame({{10, 10}, {66, 66}});
    // The fitted height is needed before the frame, because the name is placed by its bottom edge.
    nameLab()->sizeToFit();
    const CGSize nameSize = nameLab()->frame().size;
    // Name and count keep 11 points between them around the middle: with h = 86 the name ends at
    // 37.5 and the count starts at 48.5. Their left edge, 90, is 14 points right of the poster.
    nameLab()->setFrame({{90, h / 2 - 5.5 - nameSize.height}, nameSize});
    countLab()->sizeToFit();
    countLab()->setFrame({{90, h / 2 + 5.5}, countLab()->frame().size});
}
