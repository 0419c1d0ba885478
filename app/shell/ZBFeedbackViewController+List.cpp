/*
 * Shows the conversation as a table whose row numbers index topicAndReplies(). heightForRecord
 * measures a row, and cellForRowAtIndexPath places the cell's parts by that same height, so the
 * two must agree on fonts, widths and margins. Cells are reused, which is why each filling sets
 * texts, colours, visibility and button actions anew. Taps lead on to resending a failed record,
 * to a picture over the whole window or to playback, each checking the row against the current
 * list first.
 */
#include <algorithm>
#include <cmath>
#include <ctime>

#include "AVAudioSession.h"
#include "NSNotificationCenter.h"
#include "NSURLError.h"
#include "QPPhotoManagerController.h"
#include "UIAlertController.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIControl+WeakTarget.h"
#include "UIFont.h"
#include "UIImageView.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "UIWindow.h"
#include "Utf.h"
#include "ZBApplicationContext.h"
#include "ZBFeedbackScreenParts.h"
#include "ZBFeedbackViewController.h"
#include "ZBPalette.h"

// The feedback screen's list: the conversation's rows, their heights, selection and scrolling, and
// the picture viewer of a row.
using namespace feedback_screen;

namespace {

// A row's picture over the whole window: a tap, or Escape, takes it away.
class FullScreenPicture : public UIImageView {
public:
    using UIImageView::UIImageView;
    // The window may hold the last strong reference to this view, so nothing of it may be used
    // once it is removed.
    bool accessibilityPerformEscape() override {
        removeFromSuperview();
        return true;
    }
    bool accessibilityViewIsModal() const override { return true; }
};

}  // namespace

// Text decides first: a record with text is measured by it, whatever else it carries. A picture
// row is 77, from a 49 point thumb at 4 and the time at 57; anything else, voice included, is 60,
// with the play button from 4 to 36 and the time at 40.
CGFloat ZBFeedbackViewController::heightForRecord(const Value& record, CGFloat width) {
    const std::string& content = record["content"].isString() ? record["content"].string() : std::string();
    if (!content.empty()) {
        // The measuring label must match the cell's content label: 14 point font, unlimited lines,
        // width less 40. The 28 added hold the margins and the time, so a text 17 high gives 45:
        // text from 4 to 21, time from 25 to 41.
        auto label = UILabel::create();
        label->setFont(UIFont::systemFontOfSize(14));
        label->setNumberOfLines(0);
        label->setText(content);
        return label->sizeThatFits(CGSizeMake(width - 40, 10000)).height + 28;
    }
    if (record.contains("pic_id")) return 77;
    return 60;
}

const std::shared_ptr<UIView>& ZBFeedbackViewController::feedbackView() {
    if (!feedbackView_) feedbackView_ = UIView::create();
    return feedbackView_;
}

const std::shared_ptr<UITableView>& ZBFeedbackViewController::mTableView() {
    if (!mTableView_) {
        mTableView_ = UITableView::create(CGRectZero, UITableViewStyle::Plain);
        mTableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
        mTableView_->setDataSource(self());
        mTableView_->setDelegate(self());
    }
    return mTableView_;
}

long ZBFeedbackViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(topicAndReplies().size());
}

CGFloat ZBFeedbackViewController::heightForRowAtIndexPath(UITableView& tableView,
                                                          const NSIndexPath& indexPath) {
    const auto& records = topicAndReplies();
    // A row past the end gets the plain height instead of reading beyond the records.
    if (indexPath.row >= static_cast<long>(records.size())) return 60;
    return heightForRecord(records[indexPath.row], tableView.bounds().size.width);
}

std::shared_ptr<UITableViewCell> ZBFeedbackViewController::cellForRowAtIndexPath(
    UITableView& tableView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<FeedbackMessageCell>(
        tableView.dequeueReusableCellWithIdentifier("message"));
    if (!cell) cell = std::make_shared<FeedbackMessageCell>("message");
    const Value& record = topicAndReplies()[indexPath.row];
    bool failed = record["is_failed"].boolValue();
    // Own messages carry the mark at the right edge, everything else at the left.
    bool own = record["type"].isString() && record["type"].string() == "user_reply";
    CGFloat width = tableView.bounds().size.width;
    CGFloat height = heightForRecord(record, width);
    auto textColor = failed ? UIColor::redColor() : UIColor::blackColor();
    // The mark runs beside the message, from its text's top to its time's foot: the marks of messages
    // in a row stay apart instead of joining into one bar down the list.
    cell->mark->setFrame(CGRectMake(own ? width - 4 : 0, 4, 4, height - 8));
    cell->mark->setBackgroundColor(own ? ZBPalette::ownMessageTeal() : ZBPalette::buttonGrey());
    std::string content = record["content"].isString() ? record["content"].string() : "";
    cell->content->setText(content);
    cell->content->setTextColor(textColor);
    cell->content->setFrame(CGRectMake(20, 4, width - 40, height - 28));
    cell->time->setText(timeText(record["created_at"].doubleValue(), Clock::current().wallNow()));
    cell->time->setTextColor(textColor);
    cell->time->setFrame(CGRectMake(20, height - 20, width - 40, 16));
    long row = indexPath.row;
    std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
    // A reused button still has the action of its former row, with that row's number captured;
    // without this one tap would act on both rows.
    cell->thumb->removeTarget(nullptr);
    cell->play->removeTarget(nullptr);
    cell->thumb->setHidden(!record.contains("pic_id"));
    cell->play->setHidden(!record.contains("audio"));
    if (record.contains("pic_id")) {
        cell->thumb->setTag(row);
        cell->thumb->setFrame(CGRectMake(20, 4, 49, 49));
        cell->thumb->setImage(feedback_.pictureWithId(record["pic_id"].stringValue()), UIControlStateNormal);
        addWeakTarget(cell->thumb, weakSelf,
                      [row](ZBFeedbackViewController& s) { s.thumbButtonPressed(row); });
    }
    if (record.contains("audio")) {
        cell->play->setTag(row);
        cell->play->setFrame(CGRectMake(20, 4, 120, 32));
        cell->play->setTitle(std::to_string(record["audio_length"].intValue()) + "\"", UIControlStateNormal);
        cell->play->setTitleColor(textColor, UIControlStateNormal);
        cell->play->setImage(UIImage::imageNamed("feedback_play_default"), UIControlStateNormal);
        addWeakTarget(cell->play, weakSelf,
                      [row](ZBFeedbackViewController& s) { s.playRecordButtonPressed(row); });
    }
    return cell;
}

void ZBFeedbackViewController::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    currentIndexPath_ = indexPath;
    const auto& records = topicAndReplies();
    if (indexPath.row < static_cast<long>(records.size()) &&
        records[indexPath.row]["is_failed"].boolValue()) {
        // The alert's action keeps this record rather than its row number, so a list that changes
        // while the alert is open cannot make it resend another one. Nothing is posted if the
        // screen is gone by then.
        Value record = records[indexPath.row];
        auto alert = UIAlertController::alertControllerWithTitle(localized("Send again?"), std::nullopt,
                                                                 UIAlertControllerStyle::Alert);
        alert->addAction(UIAlertAction::actionWithTitle(localized("Cancel"), UIAlertActionStyle::Cancel));
        std::weak_ptr<ZBFeedbackViewController> weakSelf = self();
        alert->addAction(UIAlertAction::actionWithTitle(localized("Resend"), UIAlertActionStyle::Default,
                                                        [weakSelf, record](UIAlertAction&) {
                                                            if (auto screen = weakSelf.lock())
                                                                screen->feedback_.post(record);
                                                        }));
        presentViewController(alert, true);
    }
    view()->endEditing(true);
}

void ZBFeedbackViewController::scrollViewWillBeginDragging(UIScrollView&) {
    view()->endEditing(true);
}

void ZBFeedbackViewController::scrollToLastRow(bool animated) {
    long rows = static_cast<long>(topicAndReplies().size());
    // Reloading first lets the table know the rows it is asked to scroll to. With five records it
    // scrolls to row 4; with none or one it only reloads.
    mTableView()->reloadData();
    if (rows < 2) return;
    mTableView()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(rows - 1, 0),
                                         UITableViewScrollPosition::Bottom, animated);
}

void ZBFeedbackViewController::thumbButtonPressed(long row) {
    view()->endEditing(true);
    const auto& records = topicAndReplies();
    // The row was fixed when the cell was filled, so it is checked against the list as it is now.
    if (row < 0 || row >= static_cast<long>(records.size())) return;
    auto picture = feedback_.pictureWithId(records[row]["pic_id"].stringValue());
    if (!picture) return;
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window) return;
    auto fullScreen = std::make_shared<FullScreenPicture>(picture);
    fullScreen->setFrame(window->bounds());
    fullScreen->setBackgroundColor(UIColor::blackColor());
    fullScreen->setContentMode(UIViewContentMode::ScaleAspectFit);
    // Image views ignore touches by default, so the tap that closes the picture would not arrive.
    fullScreen->setUserInteractionEnabled(true);
    // The view owns the recognizer and the recognizer its closure; a strong capture here would
    // form a cycle and the picture would never be freed.
    std::weak_ptr<UIView> weakView = fullScreen;
    fullScreen->addGestureRecognizer(UITapGestureRecognizer::create([weakView](UIGestureRecognizer&) {
        if (auto shown = weakView.lock()) shown->removeFromSuperview();
    }));
    window->addSubview(fullScreen);
}
