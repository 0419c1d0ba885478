#pragma once
// A time picker: an hour wheel (0–23) and a minute wheel (00–59), each a vertical strip of rows that a
// finger drags and that snaps to the row nearest the middle when it comes to rest. `date()` is the day of
// the picker's date with the hour and minute the wheels show, in the device's time zone (seconds 0 once
// the user has picked); it starts at the clock's wall time. A settled drag that changes the time sends
// value-changed once; `setDate` from code sends nothing.
//
// Threading: main thread only.
#include <memory>

#include "UIControl.h"
#include "UIScrollView.h"

class UILabel;

enum class UIDatePickerMode { Time };

class UIDatePicker : public UIControl, public UIScrollViewDelegate {
public:
    static constexpr CGFloat kRowHeight = 36;
    static constexpr CGFloat kWheelWidth = 90;

    explicit UIDatePicker(const CGRect& frame = CGRectZero);
    static std::shared_ptr<UIDatePicker> create(const CGRect& frame = CGRectZero);

    UIDatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(UIDatePickerMode mode) { mode_ = mode; }

    // Seconds since 1970.
    double date() const { return date_; }
    void setDate(double date) { setDate(date, false); }
    void setDate(double date, bool animated);

    // The hour and minute the wheels show.
    int hour() const;
    int minute() const;
    // The wheels, for drags: 0 the hour wheel, 1 the minute wheel.
    std::shared_ptr<UIScrollView> wheel(int index) const;

    void layoutSubviews() override;
    CGSize sizeThatFits(const CGSize& size) override;
    CGSize intrinsicContentSize() override;
    std::vector<std::pair<std::string, std::string>> inspectionAttributes() const override;

    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;

private:
    struct Wheel {
        std::shared_ptr<UIScrollView> view;
        std::vector<std::shared_ptr<UILabel>> rows;
        int selected = 0;
    };
    void listenToWheels();
    void buildWheel(Wheel& wheel, int count, bool padded);
    void placeWheel(Wheel& wheel, CGFloat x);
    void showRow(Wheel& wheel, int row, bool animated);
    int rowAtRest(const Wheel& wheel) const;
    void showDate(bool animated);

    UIDatePickerMode mode_ = UIDatePickerMode::Time;
    double date_ = 0;
    Wheel hours_, minutes_;
    std::shared_ptr<UIView> selectionBand_;
};

using UIDatePickerPtr = std::shared_ptr<UIDatePicker>;
