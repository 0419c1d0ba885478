#pragma once
// The full-screen picture viewer: a black, screen-sized view that pages horizontally through a list of
// pictures (one KVDZoomingContentView each) with a "2/5" label near the bottom edge. No presentation
// animation and no close button: a screen keeps one viewer, sets its pictures, scrolls `rootScrollView`
// to the start page itself, sets `currentIndex` and adds the viewer to the key window; a single tap on a
// page removes it again, keeping its pages for the next opening.
//
// Entries are URL texts: one that starts with "assets-library:" is a photo of the device's library
// (shown as its aspect-ratio thumbnail); any other goes to the remote-image loader with a placeholder
// that stays when the load fails. Sizes follow the main screen, not the viewer's own frame.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UILabel.h"
#include "UIScrollView.h"

class UIColor;
class KVDZoomingContentView;

class KVDImagesAlbumView : public UIView, public UIScrollViewDelegate {
public:
    explicit KVDImagesAlbumView(const CGRect& frame);
    static std::shared_ptr<KVDImagesAlbumView> create(const CGRect& frame);

    const std::shared_ptr<UIScrollView>& rootScrollView() const { return rootScrollView_; }
    void setRootScrollView(std::shared_ptr<UIScrollView> view) { rootScrollView_ = std::move(view); }
    const std::vector<std::string>& images() const { return images_; }
    // Rebuilds the pages, unless the list equals the current one (then pages, pictures and zooms stay).
    void setImages(const std::vector<std::string>& images);
    // The same, each picture drawn over a canvas of its own size filled with the colour.
    void setImages(const std::vector<std::string>& images,
                   const std::shared_ptr<UIColor>& imageBackgroundColor);
    long currentIndex() const { return currentIndex_; }
    // Stores the index and updates the label; does not move the pager.
    void setCurrentIndex(long index);
    const std::shared_ptr<UILabel>& indexLabel() const { return indexLabel_; }
    void setIndexLabel(std::shared_ptr<UILabel> label) { indexLabel_ = std::move(label); }

    // The page at `index` (nullptr outside the list).
    std::shared_ptr<KVDZoomingContentView> pageAtIndex(long index) const;
    // Every page back to zoom 1, then out of the window.
    void dismiss();
    // Escape: as the single tap on a page, it closes the viewer.
    bool accessibilityPerformEscape() override;
    bool accessibilityViewIsModal() const override { return superview() != nullptr; }

    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;

private:
    void buildPages(const std::vector<std::string>& images, const std::shared_ptr<UIColor>& color);
    void updateLabel();

    std::shared_ptr<UIScrollView> rootScrollView_;
    std::vector<std::string> images_;
    long currentIndex_ = 0;
    std::shared_ptr<UILabel> indexLabel_;
    bool built_ = false;
};
