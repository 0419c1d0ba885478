#pragma once
// ZBScoreScreenLinks: the doors from the score screens to screens of later features — the analysis report
// of an exam and the teachers' comments under the score detail. Those features install their makers when
// they register their screens (the analysis reports at launch); without a maker a "分析报告" tap opens
// nothing (and logs it), and the detail shows no comment area.
//
// Threading: main thread only.
#include <functional>
#include <memory>

class UIViewController;
class UIView;
class ZBExamModel;

class ZBScoreScreenLinks {
public:
    using ExamScreenMaker =
        std::function<std::shared_ptr<UIViewController>(const std::shared_ptr<ZBExamModel>&)>;
    // A view that loads the comments of the exam and reports each new height through the block.
    using CommentViewMaker = std::function<std::shared_ptr<UIView>(
        const std::shared_ptr<ZBExamModel>&, std::function<void(double height)> heightChanged)>;

    static ExamScreenMaker& analyticReport();
    static CommentViewMaker& teacherComments();
    // The report screen of the exam, or nullptr (logged) while no feature has installed it.
    static std::shared_ptr<UIViewController> makeAnalyticReport(const std::shared_ptr<ZBExamModel>& exam);
};
