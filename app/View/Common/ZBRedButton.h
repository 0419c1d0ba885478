#pragma once
// A button with one fixed look for the primary action (the confirm buttons of the alerts and of several
// screens): solid 1 × 1 background images for normal and for pressed-while-selected (state 5), its title
// colour and font. No height rule; no image for the plain highlighted state, so a plain touch shows the
// platform's darkening of the normal image.
//
// Threading: main thread only.
#include <memory>

#include "UIButton.h"

class ZBRedButton : public UIButton {
public:
    explicit ZBRedButton(const CGRect& frame = CGRectZero);
    static std::shared_ptr<ZBRedButton> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<ZBRedButton>(frame);
    }
    void setupUI();
};
