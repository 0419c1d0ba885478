/*
 * Lays out a text label above a container of stacked photos and rebuilds the photos on each
 * rendering. The constraints run in one chain from the card's top through label and container to
 * its bottom, so the content decides the card's height. Photos start as placeholders; a loaded
 * picture returns through updateImage, which resizes its view and tells the host. A counter raised
 * by each rendering ties pending loads to the rendering that asked for them. Cards are made with
 * create, because rendering needs a shared pointer to the card itself.
 */
#include "ZBProblemSubjectiveCardView.h"

#include "ALAssetsLibrary.h"
#include "ConstraintMaker.h"
#include "Dispatch.h"
#include "KVDImagesAlbumView.h"
#include "RemoteImageLoader.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage+Ext.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "UIWindow.h"
#include "ZBPalette.h"

namespace {

bool isLibraryPhoto(const std::string& url) {
    return url.rfind("assets-library:", 0) == 0;
}

bool isWebPicture(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

std::shared_ptr<ZBProblemSubjectiveCardView> ZBProblemSubjectiveCardView::create() {
    auto view = std::make_shared<ZBProblemSubjectiveCardView>();
    view->build();
    return view;
}

void ZBProblemSubjectiveCardView::build() {
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(2);
    layer()->setBorderWidth(0.5);
    layer()->setBorderColor(ZBPalette::separatorGrey());
    setClipsToBounds(true);
    addSubview(answerLable());
    addSubview(imageContentView());
    // An empty first rendering puts the constraints in place, so a card is laid out properly even
    // before it is given content.
    renderWithAnswerText("", {});
}

// With the default spacing of 9 and a 375-wide screen this is 375 - 2 x 23 = 329.
CGFloat ZBProblemSubjectiveCardView::photoWidth() const {
    return UIScreen::mainScreen().bounds().size.width - 2 * (edgeSpadding_ + 14);
}

const std::shared_ptr<UILabel>& ZBProblemSubjectiveCardView::answerLable() {
    if (!answerLable_) {
        answerLable_ = UILabel::create();
        answerLable_->setFont(UIFont::systemFontOfSize(14));
        answerLable_->setTextColor(ZBPalette::textDark());
        answerLable_->setNumberOfLines(0);
    }
    return answerLable_;
}

const std::shared_ptr<UIView>& ZBProblemSubjectiveCardView::imageContentView() {
    if (!imageContentView_) imageContentView_ = UIView::create();
    return imageContentView_;
}

// Made on the first tap and reused afterwards, so cards whose photos are never opened do not build
// a viewer.
const std::shared_ptr<KVDImagesAlbumView>& ZBProblemSubjectiveCardView::imagesAlbumView() {
    if (!imagesAlbumView_) imagesAlbumView_ = KVDImagesAlbumView::create(UIScreen::mainScreen().bounds());
    return imagesAlbumView_;
}

std::shared_ptr<UIImage> ZBProblemSubjectiveCardView::placeholdImage() {
    if (!placeholdImage_)
        placeholdImage_ = imageWithAroundColor(UIImage::imageNamed("error_placeholder_picture_default_full"),
                                               ZBPalette::separatorGrey(), CGSizeMake(photoWidth(), 90));
    return placeholdImage_;
}

void ZBProblemSubjectiveCardView::renderWithAnswerText(const std::string& text,
                                                       const std::vector<std::string>& imageUrls) {
    // Raised before anything is replaced, so a load still pending from the previous rendering no
    // longer matches when it answers.
    ++rendering_;
    answerLable()->setText(text);
    imageUrls_ = imageUrls;
    for (auto& view : photoViews_) view->removeFromSuperview();
    photoViews_.clear();
    auto self = shared();
    auto container = imageContentView();
    // The gap separates text from photos, so it is left out when either is absent.
    const double gap = !imageUrls.empty() && !text.empty() ? 11 : 0;
    answerLable()->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(self).offset(11);
        make.left().equalTo(self).offset(edgeSpadding_);
        make.right().equalTo(self).offset(-edgeSpadding_);
    });
    container->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(answerLable(), Attribute::Bottom).offset(gap);
        make.left().right().equalTo(answerLable());
        make.bottom().equalTo(self).offset(-14);
        // Without photos no subview gives the container a height, so it is fixed at 0 and the card
        // closes around the text.
        if (imageUrls.empty()) make.height().equalTo(0);
    });
    auto placeholder = placeholdImage();
    // The tap and load closures hold the card weakly; a strong pointer in a gesture owned by the
    // card's own photo would keep the card alive for good.
    std::weak_ptr<ZBProblemSubjectiveCardView> weak =
        std::static_pointer_cast<ZBProblemSubjectiveCardView>(self);
    for (std::size_t k = 0; k < imageUrls.size(); ++k) {
        auto photo = UIImageView::create(placeholder);
        photo->setTag(static_cast<long>(k));
        container->addSubview(photo);
        auto previous = photoViews_.empty() ? nullptr : photoViews_.back();
        photo->makeConstraints([&](ConstraintMaker& make) {
            make.centerX().equalTo(container);
            make.size().equalTo(placeholder->size());
            if (previous)
                make.top().equalTo(previous, Attribute::Bottom).offset(14);
            else
                make.top().equalTo(container);
            // The last photo closes the container, whose height is then the sum of the stack: two
            // placeholders of 90 with the gap of 14 give 194.
            if (k + 1 == imageUrls.size()) make.bottom().equalTo(container);
        });
        // Read while rendering, so changing the setting affects photos only from the next
        // rendering on.
        if (enableOverViewImage_) {
            photo->setUserInteractionEnabled(true);
            const long index = static_cast<long>(k);
            photo->addGestureRecognizer(UITapGestureRecognizer::create([weak, index](UIGestureRecognizer&) {
                if (auto card = weak.lock()) card->overViewTapAction(index);
            }));
        }
        photoViews_.push_back(photo);
    }
    const std::uint64_t rendering = rendering_;
    // Loads start in a second loop, once all photo views exist, because a loader that answers at
    // once goes straight to updateImage, which ignores an index without a view.
    for (std::size_t k = 0; k < imageUrls.size(); ++k) {
        const std::string& url = imageUrls[k];
        const int index = static_cast<int>(k);
        // A picture is placed only if the card still exists, the load gave an image and no newer
        // rendering has begun. The index alone would not do, as it may now belong to a different
        // address.
        auto place = [weak, rendering, index](std::shared_ptr<UIImage> image) {
            auto card = weak.lock();
            if (card && image && card->rendering_ == rendering) card->updateImage(image, index);
        };
        if (isLibraryPhoto(url)) {
            auto library = std::make_shared<ALAssetsLibrary>();
            // The callback captures the library to keep it alive until the asset arrives.
            library->assetForURL(
                url,
                [place, library](std::shared_ptr<ALAsset> asset) {
                    if (!asset) return;
                    if (auto thumbnail = asset->aspectRatioThumbnail()) {
                        auto image = UIImage::imageWithCGImage(thumbnail);
                        // Views are touched on the main queue only, and the rendering check inside
                        // `place` runs there too, at the moment of placing.
                        DispatchQueue::main()->async([place, image] { place(image); });
                    }
                },
                nullptr);
        } else if (isWebPicture(url)) {
            RemoteImageLoader::sharedLoader().downloadImageWithURL(url, place);
        }
    }
    setNeedsLayout();
}

// Scales the picture so that its width equals photoWidth, keeping its proportions: at a photo
// width of 329, a 658 x 400 picture has factor 2 and shows at 329 x 200. Smaller pictures are
// enlarged in the same way.
void ZBProblemSubjectiveCardView::updateImage(const std::shared_ptr<UIImage>& image, int index) {
    if (!image || index < 0 || index >= static_cast<int>(photoViews_.size())) return;
    const CGSize size = image->size();
    // Written as a negation so that NaN is turned away along with zero and negative widths; the
    // width yields the divisor below.
    if (!(size.width > 0)) return;
    const double factor = size.width / photoWidth();
    auto photo = photoViews_[static_cast<std::size_t>(index)];
    photo->setImage(image);
    // Changes only the size set during rendering; the photo's place in the stack stays, and the
    // photos below move with it.
    photo->updateConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSizeMake(size.width / factor, size.height / factor));
    });
    setNeedsLayout();
    // The card's height follows the photo's, so the parent has to be laid out again as well.
    if (auto parent = superview()) parent->setNeedsLayout();
    if (photoSizeHandler_) photoSizeHandler_();
}

void ZBProblemSubjectiveCardView::overViewTapAction(long index) {
    auto album = imagesAlbumView();
    album->setImages(imageUrls_);
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window) return;
    window->addSubview(album);
    // Pages are one screen wide, so index 2 on a 375-wide screen scrolls to 750. The images are
    // handed over first, so the page exists by then.
    album->rootScrollView()->setContentOffset(
        CGPointMake(static_cast<double>(index) * UIScreen::mainScreen().bounds().size.width, 0));
    album->setCurrentIndex(index);
}
