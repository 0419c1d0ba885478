#pragma once
// ZBScoreQueryExamCell: the foot of an exam in the score query list, with the buttons "分析报告" and
// "X档案"; each calls its block with the exam.
//
// Threading: main thread only.
#include <functional>
#include <memory>

#include "UIButton.h"
#include "ZBExamModel.h"

class ZBScoreQueryExamCell : public UIView {
public:
    using ExamBlock = std::function<void(const std::shared_ptr<ZBExamModel>&)>;
    static std::shared_ptr<ZBScoreQueryExamCell> create();

    void configWithModel(std::shared_ptr<ZBExamModel> model) { model_ = std::move(model); }
    void setAnalyzeBlock(ExamBlock block) { analyzeBlock_ = std::move(block); }
    void setXBlock(ExamBlock block) { xBlock_ = std::move(block); }
    void analyzeAction();
    void xAction();
    // An accent-coloured button of the score screens (title 15 pt white, darker while pressed).
    static std::shared_ptr<UIButton> accentButton(const std::string& title, const CGRect& frame);

private:
    void setUp();
    std::shared_ptr<ZBExamModel> model_;
    ExamBlock analyzeBlock_, xBlock_;
};
