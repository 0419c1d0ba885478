#include "KVDImagesAlbumView.h"

#include <cstdio>

#include "ALAssetsLibrary.h"
#include "KVDZoomingContentView.h"
#include "RemoteImageLoader.h"
#include "UIFont.h"
#include "UIImage+Ext.h"
#include "UIScreen.h"

namespace {

CGFloat screenWidth() {
    return UIScreen::mainScreen().bounds().size.width;
}
CGFloat screenHeight() {
    return UIScreen::mainScreen().bounds().size.height;
}

// Shows a loaded picture on its page: full screen width at its own aspect ratio, a tall one from its
// top (scrolling inside the page), a short one centred.
void fitPicture(KVDZoomingContentView& page, const std::shared_ptr<UIImage>& picture,
                const std::shared_ptr<UIColor>& color) {
    const CGSize size = picture->size();
    if (size.width <= 0 || size.height <= 0) return;
    const CGFloat W = screenWidth();
    const CGFloat H = screenHeight();
    auto imageView = page.imageView();
    imageView->setImage(color ? imageWithAroundColor(picture, color, size) : picture);
    CGRect frame = imageView->frame();
    frame.size.width = W;
    frame.size.height = size.height * W / size.width;
    frame.origin.x = 0;
    frame.origin.y = frame.size.height >= H ? 0 : (H - frame.size.height) / 2;
    imageView->setFrame(frame);
    page.setContentSize(frame.size);
}

}  // namespace

KVDImagesAlbumView::KVDImagesAlbumView(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::blackColor());
    rootScrollView_ = UIScrollView::create(frame);
    rootScrollView_->setShowsHorizontalScrollIndicator(false);
    rootScrollView_->setShowsVerticalScrollIndicator(false);
    addSubview(rootScrollView_);
    indexLabel_ = std::make_shared<UILabel>(CGRect{{0, screenHeight() - 30}, {screenWidth(), 30}});
    indexLabel_->setTextColor(UIColor::whiteColor());
    indexLabel_->setFont(UIFont::systemFontOfSize(15));
    indexLabel_->setTextAlignment(NSTextAlignment::Center);
    addSubview(indexLabel_);
}

std::shared_ptr<KVDImagesAlbumView> KVDImagesAlbumView::create(const CGRect& frame) {
    auto view = std::make_shared<KVDImagesAlbumView>(frame);
    view->rootScrollView_->setDelegate(std::static_pointer_cast<UIScrollViewDelegate>(view));
    return view;
}

void KVDImagesAlbumView::setImages(const std::vector<std::string>& images) {
    buildPages(images, nullptr);
}

void KVDImagesAlbumView::setImages(const std::vector<std::string>& images,
                                   const std::shared_ptr<UIColor>& imageBackgroundColor) {
    buildPages(images, imageBackgroundColor);
}

void KVDImagesAlbumView::buildPages(const std::vector<std::string>& images,
                                    const std::shared_ptr<UIColor>& color) {
    if (built_ && images == images_) return;
    built_ = true;
    images_ = images;
    const auto old = rootScrollView_->subviews();
    for (const auto& view : old) view->removeFromSuperview();

    const CGFloat W = screenWidth();
    const CGFloat H = screenHeight();
    auto self = std::static_pointer_cast<KVDImagesAlbumView>(shared());
    for (std::size_t i = 0; i < images_.size(); ++i) {
        auto page = KVDZoomingContentView::create({{static_cast<CGFloat>(i) * W, 0}, {W, H}});
        page->setRootView(self);
        rootScrollView_->addSubview(page);
        std::weak_ptr<KVDZoomingContentView> weakPage = page;
        const std::string& entry = images_[i];
        if (isAssetsLibraryURL(entry)) {
            // A missing asset leaves the page empty.
            auto library = std::make_shared<ALAssetsLibrary>();
            library->assetForURL(
                entry,
                [weakPage, color, library](std::shared_ptr<ALAsset> asset) {
                    auto target = weakPage.lock();
                    if (!target || !asset) return;
                    if (auto thumbnail = asset->aspectRatioThumbnail())
                        fitPicture(*target, UIImage::imageWithCGImage(thumbnail), color);
                },
                nullptr);
        } else {
            setImageWithURL(page->imageView(), entry,
                            UIImage::imageNamed("error_placeholder_picture_default_full"),
                            [weakPage, color](std::shared_ptr<UIImage> image) {
                                auto target = weakPage.lock();
                                if (target && image) fitPicture(*target, image, color);
                            });
        }
    }
    rootScrollView_->setContentSize({static_cast<CGFloat>(images_.size()) * W, H});
    rootScrollView_->setPagingEnabled(true);
}

void KVDImagesAlbumView::setCurrentIndex(long index) {
    currentIndex_ = index;
    updateLabel();
}

void KVDImagesAlbumView::updateLabel() {
    char text[64];
    std::snprintf(text, sizeof text, "%lu/%lu", static_cast<unsigned long>(currentIndex_ + 1),
                  static_cast<unsigned long>(images_.size()));
    indexLabel_->setText(text);
}

std::shared_ptr<KVDZoomingContentView> KVDImagesAlbumView::pageAtIndex(long index) const {
    const auto& pages = rootScrollView_->subviews();
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size()) return nullptr;
    return std::dynamic_pointer_cast<KVDZoomingContentView>(pages[static_cast<std::size_t>(index)]);
}

void KVDImagesAlbumView::dismiss() {
    for (const auto& view : rootScrollView_->subviews())
        if (auto page = std::dynamic_pointer_cast<KVDZoomingContentView>(view))
            page->setZoomScale(1.0, false);
    removeFromSuperview();
}

void KVDImagesAlbumView::scrollViewDidEndDecelerating(UIScrollView& scrollView) {
    const long page = static_cast<long>(scrollView.contentOffset().x / screenWidth());
    if (page != currentIndex_) {
        if (auto left = pageAtIndex(currentIndex_)) left->setZoomScale(1.0, false);
    }
    setCurrentIndex(page);
}

bool KVDImagesAlbumView::accessibilityPerformEscape() {
    if (!superview()) return false;
    dismiss();
    return true;
}
