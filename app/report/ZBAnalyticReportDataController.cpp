/*
 * Fills the single-subject and the all-subject report view models from two sources, the local
 * tables and the report service. The updateViewModel overloads read only stored rows and return
 * the model directly. The addModel methods hand callbacks to the service, put the reply into the
 * view model and then write it to the tables, so a later failed request can be answered from what
 * was stored. A refused write goes to its own callback and does not hold back the caller's
 * completion callback.
 */
#include "ZBAnalyticReportDataController.h"

#include "SQLiteResultSet.h"
#include "ZBAnalysisReportService.h"
#include "ZBExamModel.h"
#include "ZBQAAllReportViewModel.h"
#include "ZBQASingleReportDetailModel.h"
#include "ZBQASingleReportStatusModel.h"
#include "ZBQASingleReportViewModel.h"
#include "ZBScoreRankService.h"
#include "ZBSubjectScoreModel.h"
#include "ZBTableRefresh.h"

namespace {

// Null passes as a list without rows, so a reply that lacks one of the keys is still accepted. An
// empty array passes too, while [{}, 3] fails on its second item.
bool isListOfObjects(const Value& value) {
    if (value.isNull()) return true;
    if (!value.isArray()) return false;
    for (const Value& item : value.array())
        if (!item.isDictionary()) return false;
    return true;
}

// Takes the rows by value and moves each one out, so passing a temporary query result copies no
// dictionaries.
ValueArray rowsOf(std::vector<ValueDictionary> rows) {
    ValueArray result;
    result.reserve(rows.size());
    for (auto& row : rows) result.emplace_back(std::move(row));
    return result;
}

// Runs the refresh; a refusal keeps the stored rows, is logged with its reason and goes to `refused`.
void runRefresh(ZBTableRefresh& refresh, const ZBAnalyticReportDataController::RefusalCallBack& refused) {
    if (!refresh.run() && refused) refused(refresh.storageError());
}

// Writes the report record by content.
void storeReport(const std::shared_ptr<ZBModel>& report,
                 const ZBAnalyticReportDataController::RefusalCallBack& refused) {
    if (!report) return;
    ZBTableRefresh refresh(report->classInfo());
    refresh.write(report);
    runRefresh(refresh, refused);
}

}  // namespace

// The fallback for a failed or malformed reply. It depends on rows saved earlier under the same
// paper id, and with none it passes on two empty lists.
void ZBAnalyticReportDataController::updateViewModelFromStoredStatistics(
    ZBQASingleReportViewModel& viewModel) {
    const Value paper(viewModel.paperId());
    // The statistics step reads these fields of a row and no other.
    ValueArray details = rowsOf(ZBQASingleReportDetailModel::excuteQueryWithSql(
        "select questionType, score, realScore from ZBQASingleReportDetailModel where paperId = ? order by "
        "Id ASC",
        {paper}));
    // Unlike the details, these come with the largest Id first: rows 4, 5 and 6 are handed over as
    // 6, 5, 4.
    ValueArray statuses = rowsOf(ZBQASingleReportStatusModel::excuteQueryWithSql(
        "select name, score, realScore, classNum, classScore, gradeNum, gradeScore from "
        "ZBQASingleReportStatusModel where paperId = ? order by Id DESC",
        {paper}));
    // Stored rows enter through the same step as a fetched reply, so both sources fill the view
    // model in the same way.
    ZBQASingleReportViewModel::setUpNetworkContentWithDic(Value(std::move(details)),
                                                          Value(std::move(statuses)), viewModel);
}

// Fills the single-subject model from the database alone; viewModel must not be null, as it is
// dereferenced at once.
std::shared_ptr<ZBQASingleReportViewModel> ZBAnalyticReportDataController::updateViewModel(
    const std::shared_ptr<ZBQASingleReportViewModel>& viewModel, const std::string& examId) {
    auto& v = *viewModel;
    auto subjects = ZBSubjectScoreModel::excuteQueryWithCriteria("where subject = ? and examId = ?",
                                                                 {Value(v.subject()), Value(examId)});
    auto exams = ZBExamModel::excuteQueryWithCriteria("where examId = ?", {Value(examId)});
    // Both setters run even when nothing matched, so a reused view model does not keep the subject
    // or exam of an earlier call.
    v.setSubjectScoreModel(subjects.empty() ? nullptr : subjects.front());
    v.setExamModel(exams.empty() ? nullptr : exams.front());
    ZBQASingleReportViewModel::History history;
    // Without a stored score for this subject and exam the history stays empty, and the history
    // step below still runs with it.
    if (const auto& subject = v.subjectScoreModel()) {
        // Only exams still stored count, oldest first (the older exam has the larger row id). Only the
        // fields the history steps read, straight into entries: a record per exam would cost far more.
        ZBSubjectScoreModel::inDatabase([&](SQLiteDatabase& db) {
            // Sorting by the exam's largest Id in descending order gives the oldest first: exams
            // with Ids 1, 2 and 3 come out as 3, 2, 1. The max() yields one sort key even if
            // several exam rows share an examId.
            auto rows = db.executeQuery(
                "select subject, paperId, time, gradeDefeatPercent from ZBSubjectScoreModel where subject = "
                "? "
                "and examId in (select examId from ZBExamModel) order by (select max(e.Id) from ZBExamModel "
                "e "
                "where e.examId = ZBSubjectScoreModel.examId) DESC",
                {Value(subject->subject().value_or(""))});
            // Turns a NULL column into an empty string. It uses rows directly, so it may be called
            // only once the loop condition has found a result set and a row.
            auto text = [&](int column) {
                const Value value = rows->valueForColumnIndex(column);
                return value.isNull() ? std::string() : value.stringValue();
            };
            while (rows && rows->next())
                history.push_back({text(0), text(1), text(2), rows->valueForColumnIndex(3)});
        });
    }
    ZBQASingleReportViewModel::setUpDataBaseContentWithHistory(history, v);
    return viewModel;
}

void ZBAnalyticReportDataController::addModelToSingleViewModel(
    const std::shared_ptr<ZBQASingleReportViewModel>& viewModel, SingleCallBack callBack,
    RefusalCallBack refused) {
    // The callbacks hold the view model by shared pointer, so it outlives the caller if the reply
    // comes late.
    ZBAnalysisReportService::getAnalysisReportWithPaperId(
        viewModel->paperId(),
        [viewModel, callBack, refused](const Value* data) {
            auto& v = *viewModel;
            const Value empty;
            const Value& d = data ? *data : empty;
            const Value& details = d["questionDetails"];
            const Value& statuses = d["questionStats"];
            // A reply of the wrong shape is treated like a failed request and nothing from it is
            // stored. A null reply is not a wrong shape: it goes on with no rows and skips the
            // storing below.
            if ((!d.isNull() && !d.isDictionary()) || !isListOfObjects(details) ||
                !isListOfObjects(statuses)) {
                updateViewModelFromStoredStatistics(v);
            } else {
                ZBQASingleReportViewModel::setUpNetworkContentWithDic(details, statuses, v);
                if (d.isDictionary()) {
                    // Plain inserts: the rows of the first fetch of a paper stay, later ones add new keys.
                    ZBQASingleReportDetailModel::List detailRows;
                    for (const Value& item : details.array()) {
                        auto row = ZBQASingleReportDetailModel::initWithDictionary(item.dictionary());
                        // The paper id comes from the view model, not the reply, because the
                        // stored-statistics fallback looks rows up by that id.
                        row->setPaperId(v.paperId());
                        detailRows.push_back(row);
                    }
                    ZBQASingleReportStatusModel::List statusRows;
                    for (const Value& item : statuses.array()) {
                        auto row = ZBQASingleReportStatusModel::initWithDictionary(item.dictionary());
                        row->setPaperId(v.paperId());
                        statusRows.push_back(row);
                    }
                    // One transaction: a refusal keeps every stored row.
                    ZBTableRefresh refresh(ZBQASingleReportDetailModel::cls());
                    // The rows of a paper's first fetch stay; later fetches add new keys only.
                    refresh.writeIfAbsent(detailRows).writeIfAbsent(statusRows);
                    // The report record uses write, not writeIfAbsent, and joins the same refresh,
                    // so it is saved or refused together with the rows.
                    if (v.model()) refresh.write(v.model());
                    runRefresh(refresh, refused);
                }
            }
            // Reached whether the reply was used, replaced by stored rows or refused by the
            // database.
            if (callBack) callBack(viewModel);
        },
        [viewModel, callBack](const ZBNetWorkError&) {
            updateViewModelFromStoredStatistics(*viewModel);
            if (callBack) callBack(viewModel);
        });
}

// Fills the all-subject model from the database; an exam that is not found gives nullptr and
// leaves the view model untouched.
std::shared_ptr<ZBQAAllReportViewModel> ZBAnalyticReportDataController::updateViewModel(
    const std::shared_ptr<ZBQAAllReportViewModel>& viewModel) {
    auto exam = ZBScoreRankService::fetchExamInfoWithExamId(viewModel->examId());
    if (!exam) return nullptr;
    viewModel->setExamModel(exam);
    // The older exam has the larger Id, so the one before exam 4 is row 5. If there is no such
    // row, the view model's previous exam is not changed.
    if (auto previous = ZBExamModel::objectWithId(exam->Id() + 1)) {
        previous->setSubjectScoreModels(ZBSubjectScoreModel::excuteQueryWithCriteria(
            "where examId = ? order by Id", {Value(previous->examId().value_or(""))}));
        viewModel->setPreviousExamModel(previous);
    }
    ZBQAAllReportViewModel::setUpDataBaseContentWithViewModel(*viewModel);
    return viewModel;
}

// Hands the service four steps: report received, report failed, display config received, and
// completion. They share their results only through the view model.
void ZBAnalyticReportDataController::addModelToAllViewModel(
    const std::shared_ptr<ZBQAAllReportViewModel>& viewModel, AllCallBack callBack, RefusalCallBack refused) {
    ZBAnalysisReportService::getDeepAnalysisReportChainWithConfigirationWithExamId(
        viewModel->examId(),
        [viewModel, refused](const Value* data) {
            if (!data || data->isNull()) return;  // a missing report changes nothing
            ZBQAAllReportViewModel::setUpNetworkContentWithDic(*data, *viewModel);
            storeReport(viewModel->model(), refused);
        },
        [viewModel](const ZBNetWorkError&) {
            // After a failure the stored record replaces the one in the view model, along with the
            // display flags saved in it.
            auto stored =
                ZBQAAllReportModel::excuteQueryWithCriteria("where examId = ?", {Value(viewModel->examId())});
            if (!stored.empty()) {
                viewModel->setModel(stored.front());
                return;
            }
            // With nothing stored, a record already in memory is kept and a new one is made only
            // if there is none. The config step sets its flags on this record, so one has to exist
            // by then.
            if (!viewModel->model()) viewModel->setModel(std::make_shared<ZBQAAllReportModel>());
            auto& record = *viewModel->model();
            // All four averages and ranks are switched on as the default when no stored record
            // supplies the flags.
            record.setIsShowClassAvg(1);
            record.setIsShowClassRank(1);
            record.setIsShowGradeAvg(1);
            record.setIsShowGradeRank(1);
        },
        [viewModel, refused](const Value* data) {
            // A missing config becomes a null Value, and the flags are still assigned from it,
            // replacing whatever they held.
            const Value config = data ? *data : Value();
            auto& record = *viewModel->model();
            record.setIsShowClassAvg(config["classAvg"]);
            record.setIsShowClassRank(config["classRank"]);
            record.setIsShowGradeAvg(config["gradeAvg"]);
            record.setIsShowGradeRank(config["gradeRank"]);
            // Writes the record again, now with the flags just set, so the failure step can later
            // restore them with the report.
            storeReport(viewModel->model(), refused);
        },
        [viewModel, callBack] {
            if (callBack) callBack(viewModel);
        });
}
