/*
 * Builds a fixed-height panel of four titled samples and wires their events back to it. create()
 * makes the view and then runs setUpViews(), which adds the child views, data sources and
 * handlers; layoutSubviews() relies on these and stacks them from top to bottom. Pages and Rows
 * feed the pager and the list, and Rows reads the view's own rowCount_, which loadMoreRows()
 * raises. Handlers and delayed blocks hold their target weakly, so one that runs after its target
 * is gone does nothing.
 */
#include "ZBWidgetDemoView.h"

#include <cstdio>

#include "Dispatch.h"
#include "LoadMoreFooter.h"
#include "NSMutableAttributedString.h"
#include "NSTextAttachment.h"
#include "PagingView.h"
#include "RichTextLabel.h"
#include "TextHighlight.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIDatePicker.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "ZBPalette.h"

namespace {

constexpr CGFloat kMargin = 14;
constexpr CGFloat kTitleHeight = 40;
constexpr CGFloat kPickerHeight = 180;
constexpr CGFloat kPagerHeight = 120;
constexpr CGFloat kListHeight = 220;
// The sample pictures, and how long they take to "arrive".
const char* const kPictures[] = {"Guide_iOS_small_one", "Guide_iOS_small_two"};
constexpr double kPictureDelay = 0.5;
constexpr double kPageDelay = 0.5;

std::shared_ptr<UIColor> textColor() {
    return ZBPalette::textDark();
}

}  // namespace

// Three coloured pages, each a label.
class ZBWidgetDemoView::Pages : public PagingViewDataSource {
public:
    long numberOfItemsInPagingView(PagingView&) override { return 3; }
    // The cast gives null both for no old page and for one that is not a UILabel, and then a new
    // label is made. Only a new label needs the alignment, text colour and font; the background
    // and text are set on every call because a reused label still shows its former page.
    std::shared_ptr<UIView> pagingViewViewForItemAtIndex(PagingView&, long index,
                                                         std::shared_ptr<UIView> reusing) override {
        auto page = std::dynamic_pointer_cast<UILabel>(reusing);
        if (!page) {
            page = UILabel::create();
            page->setTextAlignment(NSTextAlignment::Center);
            page->setTextColor(UIColor::whiteColor());
            page->setFont(UIFont::systemFontOfSize(18));
        }
        using Colour = std::shared_ptr<UIColor> (*)();
        static const Colour colours[] = {ZBPalette::amber, ZBPalette::chartPurple, ZBPalette::brandRed};
        // Index 0 gives amber and 第1页, index 2 gives brandRed and 第3页.
        page->setBackgroundColor(colours[index % 3]());
        page->setText("第" + std::to_string(index + 1) + "页");
        return page;
    }
};

// The list's rows, "第N行".
class ZBWidgetDemoView::Rows : public UITableViewDataSource {
public:
    // Keeps a reference, not a copy: when loadMoreRows() changes the count, the next reload sees
    // it. The long must outlive the use of this object, which holds for the view's own rowCount_
    // while the view lives.
    explicit Rows(const long& count) : count_(count) {}
    long numberOfRowsInSection(UITableView&, long) override { return count_; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override {
        auto cell = tableView.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "row");
        cell->textLabel()->setText("第" + std::to_string(indexPath.row + 1) + "行");
        cell->textLabel()->setFont(UIFont::systemFontOfSize(14));
        return cell;
    }

private:
    const long& count_;
};

ZBWidgetDemoView::ZBWidgetDemoView(const CGRect& frame) : UIView(frame) {}

// Set-up runs after make_shared and not in the constructor, because setUpViews() takes weak
// pointers to the view and those need a shared_ptr that already owns it.
std::shared_ptr<ZBWidgetDemoView> ZBWidgetDemoView::create(CGFloat width) {
    auto view = std::make_shared<ZBWidgetDemoView>(CGRectMake(0, 0, width, kHeight));
    view->setUpViews();
    return view;
}

// The hour is not padded and the minute gets two digits: 7 and 5 give 提醒时间 7:05. In UTF-8 a time
// such as 23:59 takes 18 bytes and the final zero, well inside the 32.
std::string ZBWidgetDemoView::timeText(int hour, int minute) {
    char text[32];
    std::snprintf(text, sizeof text, "提醒时间 %d:%02d", hour, minute);
    return text;
}

void ZBWidgetDemoView::setUpViews() {
    setBackgroundColor(UIColor::whiteColor());
    // The order matters: layoutSubviews() looks the titles up by position, from 0 for the picker
    // to 3 for the list.
    for (const char* title : {"时间选择", "分页", "图片附件", "加载更多"}) {
        auto label = UILabel::create();
        label->setText(title);
        label->setFont(UIFont::boldSystemFontOfSize(15));
        label->setTextColor(textColor());
        addSubview(label);
        titles_.push_back(label);
    }

    datePicker_ = UIDatePicker::create();
    timeLabel_ = UILabel::create();
    timeLabel_->setFont(UIFont::systemFontOfSize(14));
    timeLabel_->setTextColor(textColor());
    timeLabel_->setTextAlignment(NSTextAlignment::Center);
    timeLabel_->setText(timeText(datePicker_->hour(), datePicker_->minute()));
    // The view owns the controls and they keep their handlers, so a strong pointer here would form
    // a cycle and the view would never be freed.
    std::weak_ptr<UIView> weak = weakSelf();
    datePicker_->addTarget(
        [weak](UIControl& control) {
            auto self = std::static_pointer_cast<ZBWidgetDemoView>(weak.lock());
            auto& picker = static_cast<UIDatePicker&>(control);
            if (self) self->timeLabel_->setText(timeText(picker.hour(), picker.minute()));
        },
        UIControlEventValueChanged);
    addSubview(datePicker_);
    addSubview(timeLabel_);

    pages_ = std::make_shared<Pages>();
    pagingView_ = PagingView::create();
    pagingView_->setDataSource(pages_);
    pagingView_->setScrollEnabled(false);
    addSubview(pagingView_);
    previousButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    nextButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    for (auto [button, title, step] :
         {std::tuple{previousButton_, "上一页", -1L}, std::tuple{nextButton_, "下一页", 1L}}) {
        button->setTitle(title, UIControlStateNormal);
        button->setTitleColor(ZBPalette::brandRed(), UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        const long pageStep = step;  // a plain name: clang 14 cannot capture a structured binding
        button->addTarget(
            [weak, pageStep](UIControl&) {
                auto self = std::static_pointer_cast<ZBWidgetDemoView>(weak.lock());
                if (self) self->pagingView_->scrollToPage(self->pagingView_->currentItemIndex() + pageStep);
            },
            UIControlEventTouchUpInside);
        addSubview(button);
    }
    pagingView_->reloadData();

    setUpPictures();

    rows_ = std::make_shared<Rows>(rowCount_);
    listView_ = UITableView::create(CGRectZero, UITableViewStyle::Plain);
    listView_->setRowHeight(44);
    listView_->setDataSource(rows_);
    addSubview(listView_);
    footer_ = LoadMoreFooter::footerWithRefreshingBlock([weak] {
        auto self = std::static_pointer_cast<ZBWidgetDemoView>(weak.lock());
        if (self) self->loadMoreRows();
    });
    footer_->attachToScrollView(listView_);
    listView_->reloadData();
}

void ZBWidgetDemoView::setUpPictures() {
    pictureLabel_ = RichTextLabel::create();
    pictureLabel_->setVerticalAlignment(RichTextVerticalAlignment::Top);
    tapLabel_ = UILabel::create();
    tapLabel_->setFont(UIFont::systemFontOfSize(13));
    tapLabel_->setTextColor(ZBPalette::textGrey());
    tapLabel_->setText("点图片试试");
    auto text = std::make_shared<NSMutableAttributedString>("如图，");
    std::weak_ptr<UIView> weak = weakSelf();
    for (int i = 0; i < 2; ++i) {
        auto box = UIImageView::create();
        box->setBackgroundColor(ZBPalette::backgroundGrey());
        auto attachment = NSTextAttachment::attachmentWithView(box, {80, 60}, 14);
        // Taken before the append, so it is the position of the attachment's single character. The
        // highlight below covers {at, 1}, so the tap belongs to the picture and not to the words
        // around it.
        const std::size_t at = text->length();
        text->appendAttributedString(*NSAttributedString::attributedStringWithAttachment(attachment));
        auto highlight = std::make_shared<TextHighlight>();
        highlight->setColor(UIColor::redColor());
        highlight->setTapAction([weak, i](UIView&, NSRange) {
            auto self = std::static_pointer_cast<ZBWidgetDemoView>(weak.lock());
            if (self) self->tapLabel_->setText("点了第" + std::to_string(i + 1) + "张图");
        });
        text->addAttribute(TextHighlightAttributeName, highlight, {at, 1});
        text->appendAttributedString(NSAttributedString(i == 0 ? "和" : "所示。"));
        // The picture arrives a moment later and fills the box in place.
        std::weak_ptr<UIImageView> weakBox = box;
        // Points to a string literal, which lives as long as the program, so the delayed block can
        // keep the bare pointer.
        const char* name = kPictures[i];
        DispatchQueue::main()->after(kPictureDelay, [weakBox, name] {
            if (auto shown = weakBox.lock()) shown->setImage(UIImage::imageNamed(name));
        });
    }
    // Applied last, over the full length: a range set before the appends would leave the later
    // characters without font and colour.
    text->addAttribute(NSFontAttributeName, UIFont::systemFontOfSize(14), {0, text->length()});
    text->addAttribute(NSForegroundColorAttributeName, textColor(), {0, text->length()});
    pictureLabel_->setAttributedText(text);
    addSubview(pictureLabel_);
    addSubview(tapLabel_);
}

void ZBWidgetDemoView::loadMoreRows() {
    std::weak_ptr<UIView> weak = weakSelf();
    // A page of rows "from the server".
    DispatchQueue::main()->after(kPageDelay, [weak] {
        auto self = std::static_pointer_cast<ZBWidgetDemoView>(weak.lock());
        if (!self) return;
        // The count goes up first, from 10 to 20 on the first load, since the reload reads it
        // through rows_. The footer leaves its refreshing state last, after the list has been told
        // of the new rows.
        self->rowCount_ += 10;
        self->listView_->reloadData();
        self->footer_->endRefreshing();
    });
}

CGSize ZBWidgetDemoView::sizeThatFits(const CGSize& size) {
    return {size.width, kHeight};
}

// Stacks the sections with one running y. The four titles, picker, time line, pager, buttons,
// text, tap line and list add up to 920, which leaves 10 free within kHeight; a height changed
// here needs kHeight to follow.
void ZBWidgetDemoView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGFloat width = bounds().size.width, inner = width - 2 * kMargin;
    CGFloat y = 0;
    auto title = [&](std::size_t index) {
        titles_[index]->setFrame(CGRectMake(kMargin, y, inner, kTitleHeight));
        y += kTitleHeight;
    };
    title(0);
    datePicker_->setFrame(CGRectMake(kMargin, y, inner, kPickerHeight));
    y += kPickerHeight;
    timeLabel_->setFrame(CGRectMake(kMargin, y, inner, 30));
    y += 30;
    title(1);
    pagingView_->setFrame(CGRectMake(kMargin, y, inner, kPagerHeight));
    y += kPagerHeight;
    previousButton_->setFrame(CGRectMake(kMargin, y, inner / 2, 40));
    nextButton_->setFrame(CGRectMake(kMargin + inner / 2, y, inner / 2, 40));
    y += 40;
    title(2);
    pictureLabel_->setFrame(CGRectMake(kMargin, y, inner, 140));
    y += 140;
    tapLabel_->setFrame(CGRectMake(kMargin, y, inner, 24));
    y += 30;
    title(3);
    // The list takes the whole width without the side margin. Through the UIView reference,
    // setFrame is looked up in UIView and not in UITableView.
    static_cast<UIView&>(*listView_).setFrame(CGRectMake(0, y, width, kListHeight));
}
