#pragma once
// ZBProblemSubjectiveCardView: the read-only card of a free answer or a note: the text above one photo per
// address, each shown at the card's photo width once loaded (a grey 90-point placeholder until then, and
// for good when it cannot be loaded). An address that starts with "assets-library:" is a photo of the
// device's library, shown as its aspect-ratio thumbnail; an http(s) address is downloaded through the
// remote-image loader; any other address is not loaded. With `enableOverViewImage` a tap on a photo opens
// the card's own full-screen viewer on that photo. Every rendering starts from scratch, and pictures of
// an earlier rendering that arrive late are dropped. A loaded photo changes the card's height after the
// rendering: a host that sizes a scroll area to its content hears it through `setPhotoSizeHandler`.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIImageView.h"
#include "UILabel.h"

class KVDImagesAlbumView;
class LayoutConstraint;

class ZBProblemSubjectiveCardView : public UIView {
public:
    static std::shared_ptr<ZBProblemSubjectiveCardView> create();

    void renderWithAnswerText(const std::string& text, const std::vector<std::string>& imageUrls);
    bool enableOverViewImage() const { return enableOverViewImage_; }
    void setEnableOverViewImage(bool enable) { enableOverViewImage_ = enable; }
    double edgeSpadding() const { return edgeSpadding_; }
    void setEdgeSpadding(double value) { edgeSpadding_ = value; }
    void updateImage(const std::shared_ptr<UIImage>& image, int index);
    // Called after a loaded photo took its size (the card's height changed).
    void setPhotoSizeHandler(std::function<void()> handler) { photoSizeHandler_ = std::move(handler); }
    void overViewTapAction(long index);

    const std::shared_ptr<UILabel>& answerLable();
    const std::shared_ptr<UIView>& imageContentView();
    const std::shared_ptr<KVDImagesAlbumView>& imagesAlbumView();
    const std::vector<std::string>& imageUrls() const { return imageUrls_; }
    // The photo views of the current rendering, in order.
    const std::vector<std::shared_ptr<UIImageView>>& photoViews() const { return photoViews_; }
    // Photo width: screen width − 2 × (edgeSpadding + 14).
    CGFloat photoWidth() const;

private:
    void build();
    std::shared_ptr<UIImage> placeholdImage();
    std::shared_ptr<UILabel> answerLable_;
    std::shared_ptr<UIView> imageContentView_;
    std::shared_ptr<KVDImagesAlbumView> imagesAlbumView_;
    std::shared_ptr<UIImage> placeholdImage_;
    std::vector<std::string> imageUrls_;
    std::vector<std::shared_ptr<UIImageView>> photoViews_;
    double edgeSpadding_ = 9;
    bool enableOverViewImage_ = false;
    std::uint64_t rendering_ = 0;
    std::function<void()> photoSizeHandler_;
};
