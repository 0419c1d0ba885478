#pragma once
// ZBProfileViewController ("个人详情"): the signed-in student's avatar, nickname and gender, with rows to
// their editors, the account bindings and the password change. A new avatar is picked from the photo
// library (one photo), compressed to a JPEG of about 0.3 MiB, uploaded through the image service and set
// as the account's public avatar; the rows are rebuilt at every appearance and after the change.
//
// Threading: main thread for the screen; the picture is encoded and the upload started on a background
// queue, and every change of the screen is made back on the main queue.
#include <memory>

#include "PhotoAlbumMultiPicker.h"
#include "UIImage.h"
#include "ZBAccountListViewController.h"

class ZBProfileViewController : public ZBAccountListViewController, public PhotoAlbumMultiPickerDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override {
        return indexPath.section == 0 ? 88 : 50;
    }
    CGFloat heightForHeaderInSection(UITableView&, long) override { return 0.001; }
    CGFloat heightForFooterInSection(UITableView&, long) override { return 15; }

    void photoPickerDidFinishPicking(PhotoAlbumMultiPicker& picker) override;
    void photoPickerDidCancel(PhotoAlbumMultiPicker& picker) override;

    const std::shared_ptr<UIImage>& imageHolder() const { return imageHolder_; }
    // The JPEG quality that brings a picture whose smallest encoding is `megabytes` MiB to about 0.3 MiB.
    static float uploadQuality(float megabytes);
    // The upload bytes of a picked picture.
    static Bytes uploadDataForImage(const std::shared_ptr<UIImage>& image);

protected:
    std::vector<Section> buildSections() override;
    void didSelectItem(const std::shared_ptr<ZBTableItem>& item, const NSIndexPath& indexPath) override;

private:
    void uploadAvatar(const std::shared_ptr<UIImage>& picture);

    std::shared_ptr<UIImage> imageHolder_;
};
