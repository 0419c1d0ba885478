#pragma once
// ZBTeacherCommentView: the teachers' comments under an exam's score detail: a title picture over a
// rounded white list with one row per comment (ZBTeacherCommentCell). It loads the comments itself
// (ZBTeacherService), sizes itself to all rows (the list never scrolls; the host's scroll view does) and
// calls `updateFrame` after it took its new height. An exam without comments (code 1 or an empty list)
// keeps the block at height 0 without a word; a failed load shows the error as a toast. The avatar or
// name opens the teacher's info page on the hosting screen; the thank button thanks the comment (a
// dimmed "感谢成功!" overlay for about two seconds, the button then disabled) or shows "感谢失败".
//
// Threading: main thread only. The rows are built and measured on the main thread before they are
// installed, so the list never reads them half-built.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UITableView.h"
#include "UIView.h"

class UIImageView;
class UIWindow;
class ZBTeacherComment;

class ZBTeacherCommentView : public UIView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr double listTop = 50;
    static constexpr double listChrome = 37;  // the empty header (25) and footer (12) of the list
    static constexpr double rowChrome = 98;   // the fixed parts of a row around the comment text
    static constexpr const char* titleImageName = "score_query_detail_teacher_commet";

    static std::shared_ptr<ZBTeacherCommentView> create(const CGRect& frame);
    explicit ZBTeacherCommentView(const CGRect& frame) : UIView(frame) {}

    // Remembers the exam and loads its comments (a later call replaces the rows).
    void getCommentWithExamId(const std::string& examId);
    void setUpdateFrame(std::function<void()> block) { updateFrame_ = std::move(block); }
    static double calculateHeightForComment(const ZBTeacherComment& comment);
    // The confirmation overlay: a dimmed full-screen window with the picture (none for an empty name) and
    // the text, faded in over 0.3 s, held 1.4 s, faded out over 0.3 s, then released.
    static std::shared_ptr<UIWindow> showNoticeWithText(const std::string& text,
                                                        const std::string& imageName);

    const std::string& examId() const { return examId_; }
    const std::vector<std::shared_ptr<ZBTeacherComment>>& teacherComments() const { return teacherComments_; }
    double commentTotalHeight() const { return commentTotalHeight_; }
    const std::shared_ptr<UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<UIImageView>& topView() const { return topView_; }

    long numberOfRowsInSection(UITableView&, long) override {
        return static_cast<long>(teacherComments_.size());
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;

private:
    void build();
    void showComments(const class Value& list);
    void openTeacher(const std::shared_ptr<ZBTeacherComment>& comment);
    void thank(const std::shared_ptr<ZBTeacherComment>& comment);

    std::string examId_;
    std::vector<std::shared_ptr<ZBTeacherComment>> teacherComments_;
    std::map<std::string, double> commentCellHeight_;
    double commentTotalHeight_ = 0;
    std::function<void()> updateFrame_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UIImageView> topView_;
};
