#pragma once
// One row of the picker's album list: the album's poster, its name above the middle and its count
// (photos and videos) below it, with a disclosure indicator.
//
// Threading: main thread only.
#include <memory>

#include "UIImageView.h"
#include "UILabel.h"
#include "UITableViewCell.h"

class QPAlbumModel;

class QPAlbumCell : public UITableViewCell {
public:
    explicit QPAlbumCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
                         const std::string& reuseIdentifier = "");

    const std::shared_ptr<QPAlbumModel>& album() const { return album_; }
    void setAlbum(std::shared_ptr<QPAlbumModel> album);
    const std::shared_ptr<UIImageView>& posterView();
    const std::shared_ptr<UILabel>& nameLab();
    const std::shared_ptr<UILabel>& countLab();

    void layoutSubviews() override;

private:
    std::shared_ptr<QPAlbumModel> album_;
    std::shared_ptr<UIImageView> posterView_;
    std::shared_ptr<UILabel> nameLab_;
    std::shared_ptr<UILabel> countLab_;
};
