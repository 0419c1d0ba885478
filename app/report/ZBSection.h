#pragma once
// ZBSection: one horizontal band of a captured report picture, in points from the top of the captured
// content, that the share composer leaves out. The single-subject report's share makes one for the row of
// buttons under its last section.
//
// Threading: a plain value; not synchronised.

class ZBSection {
public:
    ZBSection() = default;
    ZBSection(double y, double height) : y_(y), height_(height) {}

    double y() const { return y_; }
    void setY(double value) { y_ = value; }
    double height() const { return height_; }
    void setHeight(double value) { height_ = value; }

private:
    double y_ = 0;
    double height_ = 0;
};
