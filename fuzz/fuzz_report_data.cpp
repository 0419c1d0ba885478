// links: AppReport AppQuestion AppScore AppData Foundation
// Arbitrary bytes as the answers the reports read: the bytes are parsed as JSON (when they are JSON) and
// go through the statistics step of the single-subject report, the network step of the all-subject
// report (with a small stored exam behind it), the competence and contrast rules and the records' JSON
// views. Nothing may crash, and no number text may read "nan" or "inf".
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Value.h"
#include "ZBExamModel.h"
#include "ZBQAAllReportViewModel.h"
#include "ZBQAQuestionModel.h"
#include "ZBQASingleReportViewModel.h"
#include "ZBRecordJSON.h"
#include "ZBSubjectScoreModel.h"

namespace {

void check(const std::string& text) {
    for (const char* bad : {"nan", "inf"}) {
        if (text.find(bad) != std::string::npos) __builtin_trap();
    }
}

void check(const std::optional<std::string>& text) {
    if (text) check(*text);
}

std::shared_ptr<ZBSubjectScoreModel> subjectFrom(const Value& row) {
    auto subject = std::make_shared<ZBSubjectScoreModel>();
    for (const auto& [key, value] : row.dictionary()) subject->setValue(value, key);
    return subject;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Value answer = Value::fromJSON(std::string_view(text)).value_or(Value(text));

    // Single-subject report: the answer as statistics and as a subject history.
    auto single = ZBQASingleReportViewModel::viewModelWithPaperId(answer["paperId"].stringValue(), "数学");
    single->setSubjectScoreModel(subjectFrom(answer["subject"]));
    ZBQASingleReportViewModel::SubjectList history;
    for (const Value& row : answer["history"].array()) history.push_back(subjectFrom(row));
    ZBQASingleReportViewModel::setUpDataBaseContentWithDic(history, *single);
    ZBQASingleReportViewModel::setUpNetworkContentWithDic(answer["questionDetails"], answer["questionStats"],
                                                          *single);
    ZBQASingleReportViewModel::setUpNetworkContentWithDic(answer, answer, *single);
    check(single->realScore());
    check(single->classAvg());
    check(single->defeatGradeRankPersent());
    for (const auto& [type, points] : single->questionGetAndLostPointDic()) check(points.total + points.lost);
    if (auto model = single->model()) {
        check(model->simpleLostPoint());
        check(model->hardLostPoint());
    }

    // All-subject report: a stored exam with the answer's subjects, then the answer as the deep report.
    auto all = ZBQAAllReportViewModel::viewModelWithExamId("e");
    auto exam = std::make_shared<ZBExamModel>();
    exam->setName("期中考试");
    exam->setRealScore(answer["total"]);
    exam->setGradeDefeatPercent(answer["share"]);
    exam->setClassDefeatPercent(answer["classShare"]);
    ZBQASingleReportViewModel::SubjectList subjects;
    for (const Value& row : answer["subjects"].array()) subjects.push_back(subjectFrom(row));
    exam->setSubjectScoreModels(subjects);
    all->setExamModel(exam);
    ZBQAAllReportViewModel::setUpDataBaseContentWithViewModel(*all);
    ZBQAAllReportViewModel::setUpNetworkContentWithDic(answer, *all);
    for (const auto& row : all->subjectsInfo()) check(row.score + row.classAvg + row.gradeRank);
    // The comments hold names from the answer; they are built, not checked.
    (void)all->progressJudge();
    const auto& record = *all->model();
    check(record.totalScoreLevel());
    (void)record.groupsStudentNum();
    (void)record.sameGroupScore();

    // The records' JSON-text views.
    ZBQAQuestionModel question;
    question.setRemarkString(text);
    question.setRemark2String(text);
    question.setXbAnswerArrString(text);
    question.setPictureArrString(text);
    (void)question.remarkArr();
    (void)question.remark2Arr();
    (void)question.xbAnswerArr();
    (void)question.pictureArr();
    (void)ZBRecordJSON::joinedTexts(answer, "xbAnswer");
    return 0;
}
