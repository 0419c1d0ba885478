#pragma once
// One page of the full-screen image viewer: a zooming scroll view (1 to 2) holding one image view.
// A double tap toggles between zoomed out and zoomed in, a long press offers "保存" (saving the picture
// as shown into the saved-photos album), and a single tap closes the whole viewer.
//
// The double-tap state is one flag for every page of every viewer for the whole run: after a zoomed-in
// double tap the next double tap zooms out, whichever page it hits.
//
// Threading: main thread only.
#include <memory>

#include "UIActionSheet.h"
#include "UIImageView.h"
#include "UIScrollView.h"

class KVDImagesAlbumView;

class KVDZoomingContentView : public UIScrollView, public UIScrollViewDelegate, public UIActionSheetDelegate {
public:
    explicit KVDZoomingContentView(const CGRect& frame);
    // Pages are made here: the page is its own delegate, which needs a shared pointer to itself.
    static std::shared_ptr<KVDZoomingContentView> create(const CGRect& frame);

    const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
    void setImageView(std::shared_ptr<UIImageView> imageView) { imageView_ = std::move(imageView); }
    std::shared_ptr<KVDImagesAlbumView> rootView() const { return rootView_.lock(); }
    void setRootView(std::weak_ptr<KVDImagesAlbumView> rootView) { rootView_ = std::move(rootView); }

    // The single tap: closes the viewer.
    void dismiss();
    // The double tap: toggles the zoom (the scroll view limits the requested 4 to 2).
    void doubleTap();
    // The long press (acts once, when the press begins, and only on a loaded picture): the save sheet.
    void save(bool began = true);
    // The save sheet's answer: 0 ("保存") writes the picture as shown to the saved-photos album.
    void actionSheetClickedButtonAtIndex(long buttonIndex);
    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;

    // Zooms, then keeps the picture centred.
    void setZoomScale(CGFloat scale, bool animated) override;
    void setZoomScale(CGFloat scale) { setZoomScale(scale, false); }

    std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView& scrollView) override;
    void scrollViewDidZoom(UIScrollView& scrollView) override;

    // Tests: the shared double-tap flag back to "zoomed out".
    static void resetDoubleTapStateForTesting();

private:
    void centreOnLargerOfContentAndFrame();

    std::shared_ptr<UIImageView> imageView_;
    std::weak_ptr<KVDImagesAlbumView> rootView_;
    CGFloat lastZoomScale_ = 1;
};
