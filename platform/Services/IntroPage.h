#pragma once
// One page of the intro pages: a full-page background image (scaled to fill the page). A plain object the
// app fills before handing the pages to an IntroView.
//
// Threading: main thread only.
#include <memory>

#include "UIImage.h"

class IntroPage {
public:
    static std::shared_ptr<IntroPage> page() { return std::make_shared<IntroPage>(); }

    const std::shared_ptr<UIImage>& bgImage() const { return bgImage_; }
    void setBgImage(std::shared_ptr<UIImage> image) { bgImage_ = std::move(image); }

private:
    std::shared_ptr<UIImage> bgImage_;
};

using IntroPagePtr = std::shared_ptr<IntroPage>;
