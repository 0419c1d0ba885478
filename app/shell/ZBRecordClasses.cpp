/*
 * Refers to each listed record class by calling its `staticClassInfo`. The reference makes the
 * linker take the class's object file out of a static library, and with it the registration object
 * that runs during static initialisation, as in ZBQQGroup. A new stored record class needs its
 * include and its call here, or it may be missing by name at run time.
 */
#include "ZBRecordClasses.h"

#include "ZBExamModel.h"
#include "ZBKnowledgePointModel.h"
#include "ZBMineCollegeTargetCollege.h"
#include "ZBNotice.h"
#include "ZBOtherClassIndexModel.h"
#include "ZBPracticeHistoryModel.h"
#include "ZBPracticeModel.h"
#include "ZBPracticeProblemAnswerItem.h"
#include "ZBPracticeProblemAnswerModel.h"
#include "ZBQAAllReportModel.h"
#include "ZBQAExamInfoModel.h"
#include "ZBQAQuestionModel.h"
#include "ZBQASingleReportDetailModel.h"
#include "ZBQASingleReportModel.h"
#include "ZBQASingleReportStatusModel.h"
#include "ZBQASubjectsModel.h"
#include "ZBQQGroup.h"
#include "ZBSubjectScoreModel.h"
#include "ZBTutorModel.h"
#include "ZBWQExamInfoModel.h"
#include "ZBWQQuestionModel.h"
#include "ZBWQSubjectsModel.h"

// The results are discarded, as the references themselves are what counts. The order of the calls
// carries no meaning, and a repeated call for a class like ZBQQGroup just returns the description
// already made.
void ZBLinkRecordClasses() {
    (void)ZBMineCollegeTargetCollege::staticClassInfo();
    (void)ZBKnowledgePointModel::staticClassInfo();
    (void)ZBTutorModel::staticClassInfo();
    (void)ZBNotice::staticClassInfo();
    (void)ZBPracticeHistoryModel::staticClassInfo();
    (void)ZBPracticeModel::staticClassInfo();
    (void)ZBPracticeProblemAnswerItem::staticClassInfo();
    (void)ZBPracticeProblemAnswerModel::staticClassInfo();
    (void)ZBQAExamInfoModel::staticClassInfo();
    (void)ZBQAQuestionModel::staticClassInfo();
    (void)ZBQASubjectsModel::staticClassInfo();
    (void)ZBQAAllReportModel::staticClassInfo();
    (void)ZBQASingleReportDetailModel::staticClassInfo();
    (void)ZBQASingleReportModel::staticClassInfo();
    (void)ZBQASingleReportStatusModel::staticClassInfo();
    (void)ZBExamModel::staticClassInfo();
    (void)ZBOtherClassIndexModel::staticClassInfo();
    (void)ZBSubjectScoreModel::staticClassInfo();
    (void)ZBQQGroup::staticClassInfo();
    (void)ZBWQExamInfoModel::staticClassInfo();
    (void)ZBWQQuestionModel::staticClassInfo();
    (void)ZBWQSubjectsModel::staticClassInfo();
}
