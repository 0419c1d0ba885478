#pragma once
// Lines up a list of content views in one row or one column inside its bounds, with outer margins and a
// gap between neighbours, by constraining the content views to itself. It does not size itself: its
// size comes from its frame or from its superview's constraints, and the content views share it.
//
// Setting `containViews` is what lays it out (and what applies changed margins, gap, axis or style):
// every current subview is removed first, then `updateLayout` runs. The other setters only store.
//
// Threading: main thread only.
#include <memory>
#include <vector>

#include "UIView.h"

class ZBStackView : public UIView {
public:
    enum class DirectionStyle { Horizontal = 0, Vertical = 1 };
    // equalWidth: every content view gets the same length along the axis. equalMargin: content views
    // keep their own length and blank spacers of equal length share the room between them.
    enum class LayoutStyle { equalWidth = 0, equalMargin = 1 };

    explicit ZBStackView(const CGRect& frame = CGRectZero);
    static std::shared_ptr<ZBStackView> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<ZBStackView>(frame);
    }

    CGFloat topMargin() const { return topMargin_; }
    void setTopMargin(CGFloat v) { topMargin_ = v; }
    CGFloat bottomMargin() const { return bottomMargin_; }
    void setBottomMargin(CGFloat v) { bottomMargin_ = v; }
    CGFloat rightMargin() const { return rightMargin_; }
    void setRightMargin(CGFloat v) { rightMargin_ = v; }
    CGFloat leftMargin() const { return leftMargin_; }
    void setLeftMargin(CGFloat v) { leftMargin_ = v; }
    CGFloat space() const { return space_; }
    void setSpace(CGFloat v) { space_ = v; }

    DirectionStyle direction() const { return direction_; }
    void setDirection(DirectionStyle v) { direction_ = v; }
    LayoutStyle style() const { return style_; }
    void setStyle(LayoutStyle v) { style_ = v; }
    UIEdgeInsets contentEdge() const { return contentEdge_; }
    // Stores the insets and copies them into the four margins.
    void setContentEdge(const UIEdgeInsets& insets);

    const std::vector<std::shared_ptr<UIView>>& containViews() const { return containViews_; }
    void setContainViews(const std::vector<std::shared_ptr<UIView>>& views);

    // The elements of the current layout (content views, and in equalMargin the spacers between them).
    const std::vector<std::shared_ptr<UIView>>& layoutContentViews() const { return layoutContentViews_; }
    const std::vector<std::shared_ptr<UIView>>& spaceViews() const { return spaceViews_; }

protected:
    // The layout pass: adds subviews and constraints, removes nothing (setContainViews cleared them).
    virtual void updateLayout();

private:
    CGFloat topMargin_ = 0;
    CGFloat bottomMargin_ = 0;
    CGFloat rightMargin_ = 0;
    CGFloat leftMargin_ = 0;
    CGFloat space_ = 0;
    DirectionStyle direction_ = DirectionStyle::Horizontal;
    LayoutStyle style_ = LayoutStyle::equalWidth;
    UIEdgeInsets contentEdge_;
    std::vector<std::shared_ptr<UIView>> containViews_;
    std::vector<std::shared_ptr<UIView>> layoutContentViews_;
    std::vector<std::shared_ptr<UIView>> spaceViews_;
};
