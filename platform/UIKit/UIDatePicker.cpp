/*
 * Shows a time on two scrolling wheels and turns a wheel coming to rest into a new date. Setting a
 * date flows from date_ through calendar components to the wheel offsets; a finished drag flows
 * back from the offset to the nearest row and then into date_. Each wheel's selected row is the
 * link between the two, and layout uses it to put the wheels back in place when the size changes.
 * The picker must be owned by a shared pointer before it can become the wheels' delegate.
 */
#include "UIDatePicker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Dispatch.h"
#include "NSCalendar.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"

namespace {

// Six rows of 36 points, which leaves 90 above and below the middle row.
constexpr CGFloat kDefaultHeight = 216;

std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}  // namespace

// No shared pointer owns the object yet, so the wheels' delegate cannot be set here; create() or
// the first layout does it. The band is added before the wheels and so lies beneath them.
UIDatePicker::UIDatePicker(const CGRect& frame) : UIControl(frame) {
    date_ = Clock::current().wallNow();
    selectionBand_ = UIView::create();
    selectionBand_->setBackgroundColor(UIColor::colorWithWhite(0, 0.05));
    selectionBand_->setUserInteractionEnabled(false);
    addSubview(selectionBand_);
    buildWheel(hours_, 24, false);
    buildWheel(minutes_, 60, true);
    showDate(false);
}

std::shared_ptr<UIDatePicker> UIDatePicker::create(const CGRect& frame) {
    auto picker = std::make_shared<UIDatePicker>(frame);
    picker->listenToWheels();
    return picker;
}

void UIDatePicker::listenToWheels() {
    // Layout calls this every time, so wheels that are already connected are left alone.
    if (hours_.view->delegate()) return;
    auto self = std::dynamic_pointer_cast<UIDatePicker>(weakSelf().lock());
    if (!self) return;
    // The wheels report their rest to the picker.
    hours_.view->setDelegate(std::static_pointer_cast<UIScrollViewDelegate>(self));
    minutes_.view->setDelegate(std::static_pointer_cast<UIScrollViewDelegate>(self));
}

void UIDatePicker::buildWheel(Wheel& wheel, int count, bool padded) {
    wheel.view = UIScrollView::create();
    wheel.view->setShowsVerticalScrollIndicator(false);
    wheel.view->setShowsHorizontalScrollIndicator(false);
    for (int i = 0; i < count; ++i) {
        // Row i starts at i * 36, so row 5 sits at 180; showRow and rowAtRest depend on this even
        // spacing.
        auto label = UILabel::create({{0, i * kRowHeight}, {kWheelWidth, kRowHeight}});
        label->setText(padded ? twoDigits(i) : std::to_string(i));
        label->setFont(UIFont::systemFontOfSize(21));
        label->setTextAlignment(NSTextAlignment::Center);
        wheel.view->addSubview(label);
        wheel.rows.push_back(label);
    }
    wheel.view->setContentSize({kWheelWidth, count * kRowHeight});
    addSubview(wheel.view);
}

void UIDatePicker::placeWheel(Wheel& wheel, CGFloat x) {
    const CGFloat height = bounds().size.height;
    wheel.view->setFrame({{x, 0}, {kWheelWidth, height}});
    // Insets let the first and the last row reach the middle.
    const CGFloat inset = std::max<CGFloat>(0, (height - kRowHeight) / 2);
    // At height 216 the inset is (216 - 36) / 2 = 90, so row 0 rests at offset -90 and row 23 at
    // 738. The offset depends on the inset, which is why the selected row is shown again
    // afterwards.
    wheel.view->setContentInset({inset, 0, inset, 0});
    showRow(wheel, wheel.selected, false);
}

void UIDatePicker::layoutSubviews() {
    UIControl::layoutSubviews();
    listenToWheels();
    const CGRect b = bounds();
    const CGFloat middle = b.size.width / 2;
    placeWheel(hours_, middle - kWheelWidth);
    placeWheel(minutes_, middle);
    selectionBand_->setFrame({{0, (b.size.height - kRowHeight) / 2}, {b.size.width, kRowHeight}});
}

CGSize UIDatePicker::sizeThatFits(const CGSize& size) {
    // The height is fixed whatever is offered; the width never drops below the two wheels, 180.
    return {std::max<CGFloat>(size.width, 2 * kWheelWidth), kDefaultHeight};
}

CGSize UIDatePicker::intrinsicContentSize() {
    return {2 * kWheelWidth, kDefaultHeight};
}

void UIDatePicker::showRow(Wheel& wheel, int row, bool animated) {
    row = std::clamp(row, 0, int(wheel.rows.size()) - 1);
    // The selection changes at once, even if the scroll is animated, so hour() and minute() do not
    // wait for the wheel.
    wheel.selected = row;
    // With an inset of 90, row 10 gives -90 + 360 = 270.
    const CGFloat offset = -wheel.view->contentInset().top + row * kRowHeight;
    if (wheel.view->contentOffset().y != offset) wheel.view->setContentOffset({0, offset}, animated);
    for (int i = 0; i < int(wheel.rows.size()); ++i)
        wheel.rows[i]->setTextColor(i == row ? UIColor::blackColor() : UIColor::colorWithWhite(0, 0.35));
}

int UIDatePicker::rowAtRest(const Wheel& wheel) const {
    // The inverse of showRow's offset: 300 with an inset of 90 gives 390 / 36 = 10.83, so row 11.
    // Clamping covers a wheel pulled past either end.
    const CGFloat position = wheel.view->contentOffset().y + wheel.view->contentInset().top;
    const long row = std::lround(position / kRowHeight);
    return int(std::clamp<long>(row, 0, long(wheel.rows.size()) - 1));
}

void UIDatePicker::showDate(bool animated) {
    const auto parts = NSCalendar::currentCalendar().components(date_);
    showRow(hours_, parts.hour, animated);
    showRow(minutes_, parts.minute, animated);
}

void UIDatePicker::setDate(double date, bool animated) {
    // NaN and infinity are ignored, leaving the current date and wheels as they were.
    if (!std::isfinite(date)) return;
    date_ = date;
    showDate(animated);
}

int UIDatePicker::hour() const {
    return hours_.selected;
}

int UIDatePicker::minute() const {
    return minutes_.selected;
}

std::shared_ptr<UIScrollView> UIDatePicker::wheel(int index) const {
    return index == 0 ? hours_.view : index == 1 ? minutes_.view : nullptr;
}

void UIDatePicker::scrollViewDidEndDecelerating(UIScrollView& scrollView) {
    Wheel& wheel = &scrollView == hours_.view.get() ? hours_ : minutes_;
    // The choice above falls back to the minute wheel, so any other scroll view is turned away
    // here.
    if (&scrollView != wheel.view.get()) return;
    // Must be read before showRow overwrites the selection.
    const int before = wheel.selected;
    showRow(wheel, rowAtRest(wheel), false);
    // Settling on the same row still snaps the wheel but keeps date_, seconds included.
    if (wheel.selected == before) return;
    const NSCalendar calendar = NSCalendar::currentCalendar();
    // Starting from the current date keeps its day: 14:30:45 with the hour wheel moved to 15
    // becomes 15:30:00 that day.
    auto parts = calendar.components(date_);
    parts.hour = hours_.selected;
    parts.minute = minutes_.selected;
    parts.second = 0;
    parts.nanosecond = 0;
    date_ = calendar.dateFromComponents(parts);
    sendActionsForControlEvents(UIControlEventValueChanged);
}

std::vector<std::pair<std::string, std::string>> UIDatePicker::inspectionAttributes() const {
    // Only the minute is padded, as in "9:05".
    return {{"time", std::to_string(hour()) + ":" + twoDigits(minute())}};
}
