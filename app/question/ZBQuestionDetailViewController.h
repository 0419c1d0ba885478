#pragma once
// ZBQuestionDetailViewController: the question detail pager of the exam question analysis. It pages
// through the questions of the list it was opened from (all or the wrong ones, in the list's order) and
// shows, in one vertical scroll area, the title row with the difficulty stars, the question pictures,
// the student's answer (choice letters or the marked answer sheet), the correct or top-student answer
// and the student's note; the bottom bar steps between questions. Selecting a page shows that
// question's row at once and asks the service for its detail (answers, statistics, marks, note); when
// the detail has been stored the page is shown again from the stored row. A failed detail says so in a
// toast and keeps the page of the selected question. Notes are written with the note composer, posted
// and deleted through the wrong-question service, and always belong to the question shown. A tap on a
// picture opens the album of the combined pictures; the help button opens the help page.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UIScrollView.h"
#include "ZBPracticeBottomNavView.h"
#include "ZBQuestionAnswerView.h"
#include "ZBQuestionTitleView.h"
#include "ZBQuestionView.h"
#include "ZBViewController.h"
#include "ZBWrongQuestionNoteView.h"

class KVDImagesAlbumView;
class ZBPublishViewController;

class ZBQuestionDetailViewController : public ZBViewController,
                                       public ZBQuestionViewDelegate,
                                       public ZBQuestionAnswerViewDelegate {
public:
    ZBQuestionDetailViewController(std::shared_ptr<ZBQAQuestionModel> model,
                                   std::vector<std::shared_ptr<ZBQAQuestionModel>> questionArray);
    static std::shared_ptr<ZBQuestionDetailViewController> create(
        std::shared_ptr<ZBQAQuestionModel> model,
        std::vector<std::shared_ptr<ZBQAQuestionModel>> questionArray);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void getData();
    void getLocalData();
    void reloadData();
    void setCurrentIndex(std::size_t index);
    void previousQuestion();
    void nextQuestion();
    void rightBarButtonPressed() override;
    void inputAnswerButtonAction();
    void noteViewCleanAction();
    void showBigImagesWithIndex(long index) override;
    // The album's pages for the question shown: the keys of the question, my-answer and top-student
    // pictures that are there, and the start page for a tap on `index` (none when that list is empty).
    std::vector<std::string> albumKeys(long index, long* startPage) const;

    const std::shared_ptr<UIScrollView>& rootScrollView();
    const std::shared_ptr<ZBQuestionTitleView>& titleView();
    const std::shared_ptr<ZBQuestionView>& questionView();
    const std::shared_ptr<ZBQuestionAnswerView>& myAnswerView();
    const std::shared_ptr<ZBQuestionAnswerView>& correctAnswerView();
    const std::shared_ptr<KVDImagesAlbumView>& imagesAlbumView();
    const std::shared_ptr<ZBWrongQuestionNoteView>& noteView();
    const std::shared_ptr<ZBPracticeBottomNavView>& bottomNavView();
    const std::shared_ptr<ZBQAQuestionModel>& currentQuestionModel() const { return currentQuestionModel_; }
    const std::vector<std::shared_ptr<ZBQAQuestionModel>>& questionArray() const { return questionArray_; }
    std::size_t currentIndex() const { return currentIndex_; }

private:
    void layoutPage();
    void postNote(ZBPublishViewController& composer);

    std::shared_ptr<UIScrollView> rootScrollView_;
    std::shared_ptr<UIView> pageView_;
    std::shared_ptr<ZBQuestionTitleView> titleView_;
    std::shared_ptr<ZBQuestionView> questionView_;
    std::shared_ptr<ZBQuestionAnswerView> myAnswerView_, correctAnswerView_;
    std::shared_ptr<KVDImagesAlbumView> imagesAlbumView_;
    std::shared_ptr<ZBWrongQuestionNoteView> noteView_;
    std::shared_ptr<ZBPracticeBottomNavView> bottomNavView_;
    std::shared_ptr<ZBQAQuestionModel> currentQuestionModel_;
    std::vector<std::shared_ptr<ZBQAQuestionModel>> questionArray_;
    std::size_t currentIndex_ = 0;
    std::uint64_t selection_ = 0;  // the number of the current page selection, for late answers
    bool loaded_ = false;
};
