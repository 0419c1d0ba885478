#pragma once
// ZBQuestionPagerViewController: what both question pagers (the analysis detail and the wrong-question
// detail) show alike. A vertical scroll area holds one page (the pager's own views, one under the other);
// the bottom bar steps between the questions and shows the position; the note is written with the note
// composer, posted and deleted through the wrong-question service and always belongs to the question shown
// when it was sent; a tap on a picture opens the album of the page's pictures. Each pager says which
// question it shows, how many it has, how it moves to another, which views its page holds and how the
// page is measured. Another question opens at its top, whatever the page before was scrolled to.
//
// The blocks handed to the composer, the note deletion, the page's layout and the buttons hold the pager
// weakly: a note posted after the pager closed is still stored on its question, only not shown.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UIScrollView.h"
#include "ZBPracticeBottomNavView.h"
#include "ZBQuestionAnswerView.h"
#include "ZBQuestionRecord.h"
#include "ZBQuestionTitleView.h"
#include "ZBQuestionView.h"
#include "ZBViewController.h"
#include "ZBWrongQuestionNoteView.h"

class KVDImagesAlbumView;
class ZBPublishViewController;

class ZBQuestionPagerViewController : public ZBViewController,
                                      public ZBQuestionViewDelegate,
                                      public ZBQuestionAnswerViewDelegate {
public:
    // `analyticsPage` is the page name logged while the pager is shown.
    explicit ZBQuestionPagerViewController(std::string analyticsPage);

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Shows the question at `index` (the last one past the end) at its top, with its position on the bar.
    void setCurrentIndex(std::size_t index);
    void previousQuestion();
    void nextQuestion();
    void inputAnswerButtonAction();
    void noteViewCleanAction();
    void showBigImagesWithIndex(long index) override;
    // The album's pages for the question shown: the keys of the question, my-answer and top-student
    // pictures that are there, and the start page for a tap on `index` (none when that group is empty).
    std::vector<std::string> albumKeys(long index, long* startPage) const;
    std::size_t currentIndex() const { return currentIndex_; }

    const std::shared_ptr<UIScrollView>& rootScrollView();
    const std::shared_ptr<ZBQuestionTitleView>& titleView();
    const std::shared_ptr<ZBQuestionView>& questionView();
    const std::shared_ptr<ZBQuestionAnswerView>& myAnswerView();
    const std::shared_ptr<ZBQuestionAnswerView>& correctAnswerView();
    const std::shared_ptr<ZBWrongQuestionNoteView>& noteView();
    const std::shared_ptr<ZBPracticeBottomNavView>& bottomNavView();
    const std::shared_ptr<KVDImagesAlbumView>& imagesAlbumView();

protected:
    // The question shown (std::monostate before there is one) and how many the pager steps through.
    virtual ZBQuestionRecord currentRecord() const = 0;
    virtual std::size_t questionCount() const = 0;
    // Takes the question at `currentIndex_` as the one shown and shows it.
    virtual void selectQuestion() = 0;
    // The analytics event of a step with the bottom bar.
    virtual std::string switchEvent() const = 0;
    // Sizes the page and the scroll area's content after a layout pass of the page.
    virtual void layoutPage() = 0;

    // The scroll area over the bottom bar, and in it the page holding `views` (their constraints are the
    // pager's own).
    void setUpPage(const std::vector<std::shared_ptr<UIView>>& views);
    // The question shown in the title row, the pictures, both answers and the note.
    void showRecord();
    // The bar's position text and which of its buttons can step.
    void showPosition();
    // Scrolls the page to its top: for a page shown afresh, which may be shorter than the one before.
    void scrollToPageTop();

    std::shared_ptr<UIView> pageView_;
    std::size_t currentIndex_ = 0;

private:
    void postNote(ZBPublishViewController& composer);

    std::string analyticsPage_;
    std::shared_ptr<UIScrollView> rootScrollView_;
    std::shared_ptr<ZBQuestionTitleView> titleView_;
    std::shared_ptr<ZBQuestionView> questionView_;
    std::shared_ptr<ZBQuestionAnswerView> myAnswerView_, correctAnswerView_;
    std::shared_ptr<ZBWrongQuestionNoteView> noteView_;
    std::shared_ptr<ZBPracticeBottomNavView> bottomNavView_;
    std::shared_ptr<KVDImagesAlbumView> imagesAlbumView_;
};
