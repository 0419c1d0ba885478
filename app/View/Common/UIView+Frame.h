#pragma once
// Reading and writing single components of a view's frame and centre. Each setter reads the current
// frame (or centre), replaces one component and writes it back through setFrame, so views that police
// their frames (a fixed-height button) keep doing so.
//
// Threading: main thread only.
#include <memory>

#include "UIView.h"

CGFloat x(const UIView& view);
CGFloat y(const UIView& view);
CGFloat width(const UIView& view);
CGFloat height(const UIView& view);
CGFloat centerX(const UIView& view);
CGFloat centerY(const UIView& view);
CGSize size(const UIView& view);
CGPoint origin(const UIView& view);
void setX(UIView& view, CGFloat value);
void setY(UIView& view, CGFloat value);
void setWidth(UIView& view, CGFloat value);
void setHeight(UIView& view, CGFloat value);
void setCenterX(UIView& view, CGFloat value);
void setCenterY(UIView& view, CGFloat value);
void setSize(UIView& view, CGSize value);
void setOrigin(UIView& view, CGPoint value);

inline CGFloat x(const std::shared_ptr<UIView>& view) {
    return x(*view);
}
inline CGFloat y(const std::shared_ptr<UIView>& view) {
    return y(*view);
}
inline CGFloat width(const std::shared_ptr<UIView>& view) {
    return width(*view);
}
inline CGFloat height(const std::shared_ptr<UIView>& view) {
    return height(*view);
}
inline CGFloat centerX(const std::shared_ptr<UIView>& view) {
    return centerX(*view);
}
inline CGFloat centerY(const std::shared_ptr<UIView>& view) {
    return centerY(*view);
}
inline CGSize size(const std::shared_ptr<UIView>& view) {
    return size(*view);
}
inline CGPoint origin(const std::shared_ptr<UIView>& view) {
    return origin(*view);
}
inline void setX(const std::shared_ptr<UIView>& view, CGFloat value) {
    setX(*view, value);
}
inline void setY(const std::shared_ptr<UIView>& view, CGFloat value) {
    setY(*view, value);
}
inline void setWidth(const std::shared_ptr<UIView>& view, CGFloat value) {
    setWidth(*view, value);
}
inline void setHeight(const std::shared_ptr<UIView>& view, CGFloat value) {
    setHeight(*view, value);
}
inline void setCenterX(const std::shared_ptr<UIView>& view, CGFloat value) {
    setCenterX(*view, value);
}
inline void setCenterY(const std::shared_ptr<UIView>& view, CGFloat value) {
    setCenterY(*view, value);
}
inline void setSize(const std::shared_ptr<UIView>& view, CGSize value) {
    setSize(*view, value);
}
inline void setOrigin(const std::shared_ptr<UIView>& view, CGPoint value) {
    setOrigin(*view, value);
}
