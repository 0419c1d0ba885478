#pragma once
// ZBQuestionScreens: what the question analysis offers other subsystems by name: the question analysis
// screen ("ZBQuestionAnalysisController", the score tab's shortcut and the web action
// "questionAnalysis") and the note composer as the debug screen opens it ("ZBPublishViewController":
// one picture, no text limit set, titled "测试发文图" until it loads, closed by its send button); with
// arguments, the questions of one paper ("ZBQuestionListViewController" with "subjectName", "examId",
// "paperId") for the analysis report.
//
// Threading: main thread only.

class ZBQuestionScreens {
public:
    static void registerScreens();
};
