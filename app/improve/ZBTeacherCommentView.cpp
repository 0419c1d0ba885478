/*
 * Loads an exam's comments and shows them in a list that is as tall as all its rows. create builds
 * the views with a list of height 0; getCommentWithExamId asks the service, and showComments turns
 * the answer into records and row heights, resizes the block and tells the host. The heights are
 * worked out before the reload, so the delegate methods mostly read the cache. Taps come back from
 * the cells: one opens the teacher's page, the other sends thanks for the remembered exam and
 * reloads the rows.
 */
#include "ZBTeacherCommentView.h"

#include "AnalyticsClient.h"
#include "Dispatch.h"
#include "NSAttributedString.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "Value.h"
#include "ZBPalette.h"
#include "ZBTableView.h"
#include "ZBTeacherComment.h"
#include "ZBTeacherCommentCell.h"
#include "ZBTeacherInfoViewController.h"
#include "ZBTeacherService.h"
#include "ZBToast.h"

// Two steps, because build hands out weak pointers to this view, which exist only once a
// shared_ptr owns it; the constructor alone leaves the view without its list.
std::shared_ptr<ZBTeacherCommentView> ZBTeacherCommentView::create(const CGRect& frame) {
    auto view = std::make_shared<ZBTeacherCommentView>(frame);
    view->build();
    return view;
}

void ZBTeacherCommentView::build() {
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto table = ZBTableView::create(CGRectMake(9, listTop, width - 18, 0), UITableViewStyle::Plain);
    table->setBackgroundColor(UIColor::whiteColor());
    table->layer()->setCornerRadius(4);
    table->setClipsToBounds(true);
    table->setScrollEnabled(false);
    table->setDelaysContentTouches(false);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    // Header and footer heights must add up to listChrome, or the list, which cannot scroll, would
    // cut off its end or leave a gap.
    table->setTableHeaderView(UIView::create(CGRectMake(0, 0, width - 18, 25)));
    table->setTableFooterView(UIView::create(CGRectMake(0, 0, width - 18, 12)));
    table->registerCellClass<ZBTeacherCommentCell>(ZBTeacherCommentCell::reuseIdentifier);
    // The view owns the table, so the table gets only weak references back; strong ones would keep
    // both alive for good.
    table->setDataSource(std::weak_ptr<UITableViewDataSource>(sharedSelfOf(this)));
    table->setDelegate(std::weak_ptr<UITableViewDelegate>(sharedSelfOf(this)));
    tableView_ = table;
    topView_ = UIImageView::create(UIImage::imageNamed(titleImageName));
    const CGSize picture = topView_->image() ? topView_->image()->size() : CGSizeZero;
    // Centres the picture on y = 45, 5 above the list's top edge: a picture 30 high spans 30 to 60
    // and overlaps the list by 10. It is added after the list so that it lies on top.
    topView_->setFrame(CGRectMake((width - picture.width) / 2, listTop - 5 - picture.height / 2,
                                  picture.width, picture.height));
    topView_->setHidden(true);
    addSubview(tableView_);
    addSubview(topView_);
}

void ZBTeacherCommentView::getCommentWithExamId(const std::string& examId) {
    // Kept for thank, which sends the exam's id along with the comment's.
    examId_ = examId;
    auto weakSelf = weakSelfOf(this);
    ZBTeacherService::getExamCommentsWithExamId(
        examId,
        [weakSelf](const Value& list, bool) {
            // The request may outlast the view, so its callbacks hold it weakly and do nothing
            // once it is gone.
            if (auto self = weakSelf.lock()) self->showComments(list);
        },
        [weakSelf](const ZBNetWorkError& error) {
            if (weakSelf.lock()) ZBToast::showInfo(error.localizedDescription());
        });
}

// Works on locals and installs records, heights and total together, so a row index means the same
// comment in each. Two comments with texts 15 and 30 high give rows of 113 and 128, a list of 241
// + 37 = 278 and a block of 328.
void ZBTeacherCommentView::showComments(const Value& list) {
    std::vector<std::shared_ptr<ZBTeacherComment>> comments;
    std::map<std::string, double> heights;
    double total = 0;
    if (list.isArray()) {
        for (const Value& element : list.array()) {
            if (!element.isDictionary()) continue;  // only objects make comments
            auto comment = ZBTeacherComment::modelWithJSON(element);
            const double height = calculateHeightForComment(*comment);
            // The key is the size before the push, which is the row this comment is about to get;
            // skipped elements take no row number.
            heights[std::to_string(comments.size())] = height;
            total += height;
            comments.push_back(std::move(comment));
        }
    }
    // Without rows the total stays 0, which the check below takes as nothing to show.
    if (!comments.empty()) total += listChrome;
    teacherComments_ = std::move(comments);
    commentCellHeight_ = std::move(heights);
    commentTotalHeight_ = total;
    if (total <= 0) {
        topView_->setHidden(true);
        return;
    }
    topView_->setHidden(false);
    CGRect own = frame();
    own.size.height = total + listTop;
    setFrame(own);
    CGRect list_ = tableView_->frame();
    list_.size.height = total;
    static_cast<UIView&>(*tableView_).setFrame(list_);
    tableView_->reloadData();
    // Called last, so the host reads the new frame when it lays out around the block.
    if (updateFrame_) updateFrame_();
}

double ZBTeacherCommentView::calculateHeightForComment(const ZBTeacherComment& comment) {
    // What the row leaves for the text: 18 for the list's side margins, 64 up to the text's left
    // edge (14 + 36 + 14) and 14 on the right make 96.
    const CGFloat width = UIScreen::mainScreen().bounds().size.width - 96;
    const CGRect bounds =
        boundingRectWithSize(comment.content, CGSizeMake(width, 1e7), NSStringDrawingUsesLineFragmentOrigin,
                             {{NSFontAttributeName, UIFont::systemFontOfSize(12)}});
    // Of rowChrome, the cell's constraints use 20 + 9 + 13 + 27 = 69; the other 29 hold the name
    // line and the space under the button.
    return bounds.size.height + rowChrome;
}

CGFloat ZBTeacherCommentView::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    const std::string key = std::to_string(indexPath.row);
    auto cached = commentCellHeight_.find(key);
    if (cached != commentCellHeight_.end()) return cached->second;
    // Guards the fallback path, where the row is not in the cache and the index is used on the
    // vector.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= teacherComments_.size()) return 0;
    const double height =
        calculateHeightForComment(*teacherComments_[static_cast<std::size_t>(indexPath.row)]);
    commentCellHeight_[key] = height;
    return height;
}

std::shared_ptr<UITableViewCell> ZBTeacherCommentView::cellForRowAtIndexPath(UITableView& tableView,
                                                                             const NSIndexPath& indexPath) {
    auto cell = std::static_pointer_cast<ZBTeacherCommentCell>(
        tableView.dequeueReusableCellWithIdentifier(ZBTeacherCommentCell::reuseIdentifier, indexPath));
    cell->setupWithComment(teacherComments_.at(static_cast<std::size_t>(indexPath.row)));
    // The last row draws no line, as nothing follows it to be separated from.
    cell->bottomLineView()->setHidden(indexPath.row + 1 == static_cast<long>(teacherComments_.size()));
    // The cell is held by the table and the table by this view, so a strong capture would close a
    // cycle. Both blocks are set at each dequeue and replace those of the cell's earlier use.
    auto weakSelf = weakSelfOf(this);
    cell->setAvatarTapActionBlock([weakSelf](const std::shared_ptr<ZBTeacherComment>& comment) {
        if (auto self = weakSelf.lock()) self->openTeacher(comment);
    });
    cell->setThankActionBlock([weakSelf](const std::shared_ptr<ZBTeacherComment>& comment) {
        if (auto self = weakSelf.lock()) self->thank(comment);
    });
    return cell;
}

void ZBTeacherCommentView::openTeacher(const std::shared_ptr<ZBTeacherComment>& comment) {
    if (!comment) return;
    AnalyticsClient::sharedInstance().event("click_query_score_detail_teacher_info");
    auto info = std::make_shared<ZBTeacherInfoViewController>();
    info->setTeacherId(comment->teacherId);
    // The hosting screen: the first responder up the chain that is no view.
    for (auto responder = nextResponder(); responder; responder = responder->nextResponder()) {
        if (auto screen = std::dynamic_pointer_cast<UIViewController>(responder)) {
            if (auto navigation = screen->navigationController()) navigation->pushViewController(info, true);
            // The search ends at the first view controller, even if it has no navigation
            // controller and nothing is pushed.
            return;
        }
    }
}

void ZBTeacherCommentView::thank(const std::shared_ptr<ZBTeacherComment>& comment) {
    if (!comment) return;
    AnalyticsClient::sharedInstance().event("click_query_score_detail_gratitude");
    auto weakSelf = weakSelfOf(this);
    ZBTeacherService::thankWithExamId(
        examId_, comment->commentId,
        [weakSelf, comment] {
            showNoticeWithText("感谢成功!", "");
            // The callback holds the record itself, so it is marked even if the view has gone. The
            // reload then runs setupWithComment again, which disables the button; after a failure
            // `thank` stays as it was and the student can try again.
            comment->thank = 1;
            if (auto self = weakSelf.lock()) self->tableView_->reloadData();
        },
        [](const ZBNetWorkError&) { ZBToast::showError("感谢失败", 1.0f); });
}

std::shared_ptr<UIWindow> ZBTeacherCommentView::showNoticeWithText(const std::string& text,
                                                                   const std::string& imageName) {
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto window = UIWindow::create(screen);
    window->setBackgroundColor(UIColor::blackColor()->colorWithAlphaComponent(0.7));
    window->setAlpha(0);
    const CGPoint centre = CGPointMake(screen.size.width / 2, screen.size.height / 2);
    CGFloat labelTop = centre.y - 23;
    if (!imageName.empty()) {
        auto picture = UIImageView::create(UIImage::imageNamed(imageName));
        const CGSize size = picture->image() ? picture->image()->size() : CGSizeZero;
        picture->setFrame(
            CGRectMake(centre.x - size.width / 2, centre.y - 30 - size.height / 2, size.width, size.height));
        window->addSubview(picture);
        // The label sits 7 below the picture, whose centre is 30 above the screen's: a picture 40
        // high ends 10 above the centre, so the label starts 3 above it. Without a picture it
        // starts 23 above.
        labelTop = centre.y - 30 + size.height / 2 + 7;
    }
    auto label = UILabel::create(CGRectMake(0, labelTop, screen.size.width, 20));
    label->setText(text);
    label->setTextColor(UIColor::whiteColor());
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextAlignment(NSTextAlignment::Center);
    window->addSubview(label);
    window->makeKeyAndVisible();
    // In over 0.3 s, held 1.4 s, out over 0.3 s; the window lives as long as these blocks hold it.
    UIView::animateWithDuration(
        0.3, [window] { window->setAlpha(1); },
        [window](bool) {
            // The wait starts when the fade-in has ended, so the overlay is up for 0.3 + 1.4 + 0.3
            // = 2 seconds in all.
            DispatchQueue::main()->after(1.4, [window] {
                UIView::animateWithDuration(
                    0.3, 0, UIViewAnimationOptionCurveEaseOut, [window] { window->setAlpha(0); },
                    [window](bool) {
                        window->resignKeyWindow();
                        window->setHidden(true);
                    });
            });
        });
    return window;
}
