/*
 * Wires one page's gestures and keeps its picture centred while the zoom changes. `create`
 * attaches the recognisers, whose blocks reach the page through a weak pointer and call `dismiss`,
 * `doubleTap` or `save`. As its own delegate the page also receives the zoom callbacks, and
 * zooming set in code or by pinch ends in one of two centring paths that move the image view.
 */
#include "KVDZoomingContentView.h"

#include <algorithm>

#include "ALAssetsLibrary.h"
#include "KVDImagesAlbumView.h"
#include "UIActionSheet.h"
#include "UILongPressGestureRecognizer.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"

namespace {
// True when the last double tap zoomed in; shared by every page on purpose.
bool gZoomedInByDoubleTap = false;
}  // namespace

KVDZoomingContentView::KVDZoomingContentView(const CGRect& frame) : UIScrollView(frame) {
    const CGRect screen = UIScreen::mainScreen().bounds();
    const CGFloat W = screen.size.width;
    const CGFloat H = screen.size.height;
    setBackgroundColor(UIColor::clearColor());
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setMinimumZoomScale(1.0);
    // The limit that cuts the 4 requested by `doubleTap` down to 2.
    setMaximumZoomScale(2.0);
    // A 1.42 : 1 box across the width, where the placeholder shows until the picture is there.
    imageView_ = std::make_shared<UIImageView>(CGRect{{0, (H - W / 1.42) / 2}, {W, W / 1.42}});
    // An image view ignores touches by default, and the long press is attached to it.
    imageView_->setUserInteractionEnabled(true);
    addSubview(imageView_);
}

std::shared_ptr<KVDZoomingContentView> KVDZoomingContentView::create(const CGRect& frame) {
    auto page = std::make_shared<KVDZoomingContentView>(frame);
    page->setDelegate(std::static_pointer_cast<UIScrollViewDelegate>(page));
    // The page owns its recognisers and they own these blocks, so a strong pointer here would keep
    // the page alive for good.
    std::weak_ptr<KVDZoomingContentView> weakPage = page;

    auto longPress = UILongPressGestureRecognizer::create([weakPage](UIGestureRecognizer& recognizer) {
        if (auto self = weakPage.lock()) self->save(recognizer.state() == UIGestureRecognizerState::Began);
    });
    page->imageView_->addGestureRecognizer(longPress);

    auto singleTap = UITapGestureRecognizer::create([weakPage](UIGestureRecognizer&) {
        if (auto self = weakPage.lock()) self->dismiss();
    });
    singleTap->setNumberOfTapsRequired(1);
    singleTap->setNumberOfTouchesRequired(1);
    page->addGestureRecognizer(singleTap);

    auto doubleTapRecognizer = UITapGestureRecognizer::create([weakPage](UIGestureRecognizer&) {
        if (auto self = weakPage.lock()) self->doubleTap();
    });
    doubleTapRecognizer->setNumberOfTapsRequired(2);
    page->addGestureRecognizer(doubleTapRecognizer);
    // A double tap must never close the viewer.
    singleTap->requireGestureRecognizerToFail(doubleTapRecognizer);
    return page;
}

void KVDZoomingContentView::resetDoubleTapStateForTesting() {
    gZoomedInByDoubleTap = false;
}

void KVDZoomingContentView::dismiss() {
    // The page holds its viewer weakly; when the viewer is gone or was never set, the tap does
    // nothing.
    if (auto root = rootView()) root->dismiss();
}

void KVDZoomingContentView::doubleTap() {
    // The flag picks the direction, not the current zoom, so a pinch in between does not change
    // what the next double tap does.
    if (gZoomedInByDoubleTap) {
        gZoomedInByDoubleTap = false;
        setZoomScale(1.0, true);
    } else {
        gZoomedInByDoubleTap = true;
        setZoomScale(4.0, true);
    }
}

void KVDZoomingContentView::save(bool began) {
    // A long press also reports its later states; without this test each of them would ask for
    // another sheet.
    if (!began || !imageView_->image()) return;
    auto self = std::static_pointer_cast<KVDZoomingContentView>(shared());
    auto sheet = UIActionSheet::create("保存到相册", std::static_pointer_cast<UIActionSheetDelegate>(self),
                                       "取消", "保存");
    sheet->showInView(self);
}

void KVDZoomingContentView::clickedButtonAtIndex(UIActionSheet&, long buttonIndex) {
    actionSheetClickedButtonAtIndex(buttonIndex);
}

void KVDZoomingContentView::actionSheetClickedButtonAtIndex(long buttonIndex) {
    // The outcome is not shown to the person, as before; the image is saved exactly as shown.
    if (buttonIndex == 0 && imageView_->image()) UIImageWriteToSavedPhotosAlbum(imageView_->image());
}

void KVDZoomingContentView::setZoomScale(CGFloat scale, bool animated) {
    // The qualified call reaches the base version; an unqualified one would call this override
    // without end.
    UIScrollView::setZoomScale(scale, animated);
    centreOnLargerOfContentAndFrame();
}

// Centres on each axis in the larger of content and page, then makes the content the picture's
// size. In a 320 x 480 page with 640 x 450 content, x is 640 and y is 480, so the centre is (320,
// 240).
void KVDZoomingContentView::centreOnLargerOfContentAndFrame() {
    const CGSize content = contentSize();
    const CGRect frameRect = frame();
    const CGFloat x = content.width > frameRect.size.width ? content.width : bounds().size.width;
    const CGFloat y = content.height > frameRect.size.height ? content.height : bounds().size.height;
    imageView_->setCenter({x / 2, y / 2});
    setContentSize(imageView_->frame().size);
}

std::shared_ptr<UIView> KVDZoomingContentView::viewForZoomingInScrollView(UIScrollView&) {
    return subviews().empty() ? nullptr : subviews().front();
}

void KVDZoomingContentView::scrollViewDidZoom(UIScrollView&) {
    // True only while a pinch is enlarging the picture. The last scale is stored before either
    // path is taken, so the next callback compares with this one.
    const bool spreading = isZooming() && zoomScale() > lastZoomScale_;
    lastZoomScale_ = zoomScale();
    if (spreading) {
        centreOnLargerOfContentAndFrame();
        return;
    }
    const CGSize content = contentSize();
    const CGRect b = bounds();
    // Half the free space on an axis, or 0 when the content fills it. Content 320 x 220 in bounds
    // 320 x 480 gives offsetY 130 and a centre at y = 110 + 130 = 240.
    const CGFloat offsetX = b.size.width > content.width ? (b.size.width - content.width) / 2 : 0;
    const CGFloat offsetY = b.size.height > content.height ? (b.size.height - content.height) / 2 : 0;
    imageView_->setCenter({content.width / 2 + offsetX, content.height / 2 + offsetY});
}
