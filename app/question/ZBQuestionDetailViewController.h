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

#include "ZBQAQuestionModel.h"
#include "ZBQuestionPagerViewController.h"

class ZBQuestionDetailViewController : public ZBQuestionPagerViewController {
public:
    ZBQuestionDetailViewController(std::shared_ptr<ZBQAQuestionModel> model,
                                   std::vector<std::shared_ptr<ZBQAQuestionModel>> questionArray);
    static std::shared_ptr<ZBQuestionDetailViewController> create(
        std::shared_ptr<ZBQAQuestionModel> model,
        std::vector<std::shared_ptr<ZBQAQuestionModel>> questionArray);

    void viewDidLoad() override;

    void getData();
    void getLocalData();
    void reloadData();
    void rightBarButtonPressed() override;

    const std::shared_ptr<ZBQAQuestionModel>& currentQuestionModel() const { return currentQuestionModel_; }
    const std::vector<std::shared_ptr<ZBQAQuestionModel>>& questionArray() const { return questionArray_; }

protected:
    ZBQuestionRecord currentRecord() const override { return currentQuestionModel_; }
    std::size_t questionCount() const override { return questionArray_.size(); }
    void selectQuestion() override;
    std::string switchEvent() const override { return "switch_analysis_questions_question_detail"; }
    void layoutPage() override;

private:
    std::shared_ptr<ZBQAQuestionModel> currentQuestionModel_;
    std::vector<std::shared_ptr<ZBQAQuestionModel>> questionArray_;
    std::uint64_t selection_ = 0;  // the number of the current page selection, for late answers
    bool noteShown_ = false;       // the note shows once a detail has come
    bool loaded_ = false;
};
