#pragma once
// ZBImproveSectionHead: the section head of the improve screens — a white strip with the mark icon, a
// title and a hairline along its bottom from 14 pt to the right edge. The plan header, the progress view
// and the plan's knowledge section use it; a screen may add its own button to the returned view.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "CGGeometry.h"

class UIView;

struct ZBImproveSectionHead {
    static constexpr const char* markImageName = "mark_icon_default";
    // The head with `title`; `width` × `height` for a frame-placed head (0 × 0 for one placed by
    // constraints).
    static std::shared_ptr<UIView> make(const std::string& title, CGFloat width = 0, CGFloat height = 0);
    // The top of a card: the grey `strip` (9 pt) along the top of `card` and the `head` (50 pt) under it,
    // both full width. Both must already be subviews of `card`.
    static void placeAtTop(const std::shared_ptr<UIView>& card, const std::shared_ptr<UIView>& strip,
                           const std::shared_ptr<UIView>& head);
};
