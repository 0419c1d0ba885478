#pragma once
// A grid of `column` equal columns and as many equal rows as needed, filled row by row from the top
// left: one horizontal ZBStackView per row inside one vertical ZBStackView that fills this view. The
// margins inset the whole grid; `space` is the gap between cells of a row, and between rows unless
// `verticalSpace` is set. A short last row is padded with blank cells so that the columns line up.
//
// A column count below 1 is treated as 1.
//
// Threading: main thread only.
#include <memory>

#include "ZBStackView.h"

class ZBGroupStackView : public ZBStackView {
public:
    explicit ZBGroupStackView(const CGRect& frame = CGRectZero) : ZBStackView(frame) {}
    static std::shared_ptr<ZBGroupStackView> create(const CGRect& frame = CGRectZero) {
        return std::make_shared<ZBGroupStackView>(frame);
    }

    long column() const { return column_; }
    void setColumn(long column) { column_ = column; }
    CGFloat verticalSpace() const { return verticalSpace_; }
    void setVerticalSpace(CGFloat space) { verticalSpace_ = space; }

protected:
    void updateLayout() override;

private:
    long column_ = 0;
    CGFloat verticalSpace_ = 0;
};
