#include "ZBDataBaseUtility.h"

#include <algorithm>

#include "Log.h"
#include "ModelObject.h"
#include "NSFileManager.h"
#include "NSString+MD5.h"
#include "PropertyRegistry.h"
#include "ZBDatabaseManager.h"
#include "ZBSession.h"

namespace {

struct MigrationAction {
    enum class Kind { AddColumns, UniqueIndex, DropIndex } kind;
    std::string table;
    std::vector<std::string> columns;  // added columns, or the index's columns
    std::string index;
};

MigrationAction add(std::string table, std::vector<std::string> columns) {
    return {MigrationAction::Kind::AddColumns, std::move(table), std::move(columns), {}};
}
MigrationAction index(std::string name, std::string table, std::vector<std::string> columns) {
    return {MigrationAction::Kind::UniqueIndex, std::move(table), std::move(columns), std::move(name)};
}
MigrationAction dropIndex(std::string name, std::string table) {
    return {MigrationAction::Kind::DropIndex, std::move(table), {}, std::move(name)};
}

struct MigrationStep {
    int version;
    std::vector<MigrationAction> actions;
};

// The schema history of the account database. A file enters the chain at the step of its version and
// runs every later step; the unique indexes decide what a content-based save replaces.
const std::vector<MigrationStep>& migrationSteps() {
    static const std::vector<MigrationStep> steps = {
        {0,
         {index("ZBQASubjectNameIndex", "ZBQASubjectsModel", {"subjectName"}),
          index("ZBQAExamInfoModelIndex", "ZBQAExamInfoModel", {"subject", "examId"}),
          index("ZBQAQuestionModelIndex", "ZBQAQuestionModel",
                {"subject", "examId", "paperId", "questionId"}),
          index("ZBWQSubjectNameIndex", "ZBWQSubjectsModel", {"subjectName"}),
          index("ZBWQExamInfoModelIndex", "ZBWQExamInfoModel", {"subjectName", "name"}),
          index("ZBWQQuestionIndex", "ZBWQQuestionModel",
                {"subject", "semesterName", "questionId", "examName"}),
          index("ZBExamModelIndex", "ZBExamModel", {"examId"}),
          index("ZBSubjectScoreModelIndex", "ZBSubjectScoreModel", {"examId", "subject"}),
          index("ZBOtherClassIndexModelIndex", "ZBOtherClassIndexModel", {"examId", "className", "rank"}),
          index("ZBNoticeIndex", "ZBNotice", {"noticeId"})}},
        {140,
         {add("ZBSubjectScoreModel", {"compareClassAvg", "compareGradeAvg", "comparePreviousScore",
                                      "classRankChange", "gradeRankPersent"}),
          add("ZBExamModel", {"compareClassAvg", "compareGradeAvg", "name", "classStudentNum",
                              "gradeStudentNum", "gradeRankPersent"})}},
        {150,
         {add("ZBWQQuestionModel", {"cellHeight"}), add("ZBExamModel", {"scoreMedal", "progressMedal"}),
          add("ZBSubjectScoreModel", {"scoreMedal", "progressMedal"})}},
        {200,
         {add("ZBQAQuestionModel", {"knowledge", "classNum", "classScore", "classManfen", "gradeNum",
                                    "gradeScore", "gradeManfen"}),
          add("ZBQASubjectsModel", {"paperId", "realScore", "reportType", "examId"}),
          dropIndex("ZBQASubjectNameIndex", "ZBQASubjectsModel"),
          index("ZBQASubjectsModelIndex", "ZBQASubjectsModel", {"paperId"}),
          add("ZBQAExamInfoModel", {"subjectsArray"}),
          add("ZBSubjectScoreModel", {"score", "paperId", "classMaxScore", "gradeMaxScore", "time",
                                      "classRankPersent", "gradeRankPersent", "visible"}),
          add("ZBQAQuestionModel", {"cellHeight"}),
          index("ZBQASingleReportModelIndex", "ZBQASingleReportModel", {"paperId"}),
          index("ZBQAAllReportModelIndex", "ZBQAAllReportModel", {"examId"}),
          add("ZBWQQuestionModel",
              {"name", "examTime", "score", "realScore", "classNum", "classScore", "classManfen", "gradeNum",
               "gradeScore", "gradeManfen", "cellImageHeight"}),
          add("ZBExamModel", {"gradeDefeatPercent", "classDefeatPercent"}),
          add("ZBSubjectScoreModel", {"classDefeatPercent", "gradeDefeatPercent"}),
          index("ZBQASingleReportDetailModelIndex", "ZBQASingleReportDetailModel",
                {"paperId", "questionType"}),
          index("ZBQASingleReportStatusModelIndex", "ZBQASingleReportStatusModel",
                {"paperId", "questionId"})}},
        {210, {add("ZBSubjectScoreModel", {"classNum", "gradeNum"})}},
        {220,
         {add("ZBExamModel", {"advantageSubject", "disAdvantageSubject"}),
          index("ZBPracticeModelIndex", "ZBPracticeModel", {"practiceId"}),
          index("ZBKnowledgePointModelIndex", "ZBKnowledgePointModel", {"knowledgeId", "subject"}),
          index("ZBTutorModelIndex", "ZBTutorModel", {"tutorId"}),
          index("ZBPracticeAnswerModelIndex", "ZBPracticeProblemAnswerModel", {"practiceId", "problemId"}),
          index("ZBPracticeId", "ZBPracticeHistoryModel", {"practiceId"})}},
        {240,
         {add("ZBWQSubjectsModel", {"wrongNum", "showFlag"}),
          add("ZBWQQuestionModel", {"timestamp", "shortName", "pictureArrString", "myAnswerString",
                                    "xbAnswerArrString", "noteText", "notePicsArrString"}),
          add("ZBQAQuestionModel", {"pictureArrString", "myAnswerString", "xbAnswerArrString", "remarkString",
                                    "remark2String", "noteText", "notePicsArrString"}),
          add("ZBSubjectScoreModel", {"commentNum"}),
          add("ZBWQSubjectsModel", {"isPractice", "noReviewCount"})}},
    };
    return steps;
}

// Every action ignores its outcome: an existing column or index leaves the file as it was.
void runAction(const MigrationAction& action) {
    const ClassInfo* cls = ClassRegistry::shared().classNamed(action.table);
    if (!cls) return;
    switch (action.kind) {
        case MigrationAction::Kind::AddColumns:
            for (const std::string& column : action.columns) ModelObject::addColumb(*cls, column);
            break;
        case MigrationAction::Kind::UniqueIndex:
            ModelObject::addUniqueIndex(*cls, action.index, action.columns);
            break;
        case MigrationAction::Kind::DropIndex:
            ModelObject::dropIndex(*cls, action.index);
            break;
    }
}

// Plain indexes behind the frequent counts and orders, made on every set-up when missing, so files of
// any schema version get them without a version step.
void createLookupIndexes() {
    struct LookupIndex {
        const char* table;
        const char* sql;
    };
    static const LookupIndex indexes[] = {
        {"ZBNotice", "CREATE INDEX IF NOT EXISTS ZBNoticeModeReadIndex ON ZBNotice (mode, isRead)"},
        {"ZBNotice",
         "CREATE INDEX IF NOT EXISTS ZBNoticeVersionIndex ON ZBNotice (CAST(version AS INTEGER))"},
        // The notice centre's pages, newest first: a page reads its rows only, whatever the backlog.
        {"ZBNotice",
         "CREATE INDEX IF NOT EXISTS ZBNoticeCentreIndex ON ZBNotice (mode, CAST(timestamp AS "
         "INTEGER) DESC, Id DESC)"},
    };
    for (const auto& index : indexes) {
        if (const ClassInfo* cls = ClassRegistry::shared().classNamed(index.table))
            ModelObject::excuteUpdateWithSql(*cls, index.sql);
    }
}

}  // namespace

const std::vector<std::string>& ZBDataBaseUtility::registeredClassNames() {
    // QueryMsgData is no record class and is skipped by the registry; ModelObject gives the
    // class-side user_version operations this database.
    static const std::vector<std::string> names = {"ZBPracticeHistoryModel",
                                                   "ZBPracticeProblemAnswerModel",
                                                   "ZBTutorModel",
                                                   "ZBPracticeModel",
                                                   "ZBKnowledgePointModel",
                                                   "ZBQASingleReportStatusModel",
                                                   "ZBQASingleReportDetailModel",
                                                   "ZBQAAllReportModel",
                                                   "ZBQASingleReportModel",
                                                   "ZBWQSubjectsModel",
                                                   "ZBWQExamInfoModel",
                                                   "ZBWQQuestionModel",
                                                   "ZBQASubjectsModel",
                                                   "ZBQAExamInfoModel",
                                                   "ZBQAQuestionModel",
                                                   "ZBMineCollegeTargetCollege",
                                                   "ZBNotice",
                                                   "QueryMsgData",
                                                   "ZBQQGroup",
                                                   "ZBExamModel",
                                                   "ZBSubjectScoreModel",
                                                   "ZBOtherClassIndexModel",
                                                   "ModelObject"};
    return names;
}

std::optional<std::string> ZBDataBaseUtility::databasePath(const std::string& userId, bool isDevelopment) {
    if (!ZBSession::isValidUserId(userId)) return std::nullopt;
    const std::string name = (isDevelopment ? "Test_" : "") + userId + ".sqlite";
    return stringByAppendingPathComponent(AppContainer::documentsPath(), name);
}

bool ZBDataBaseUtility::isSetUpForAccount(const std::string& userId, bool isDevelopment) {
    const std::optional<std::string> path = databasePath(userId, isDevelopment);
    if (!path || !NSFileManager::defaultManager().fileExistsAtPath(*path)) return false;
    const ZBDatabaseManager& manager = ZBDatabaseManager::sharedManager();
    const auto pool = manager.connectionPool();
    const auto open = pool.find(MD5(*path));
    return open != pool.end() && manager.connectionWithClassName("ModelObject") == open->second;
}

void ZBDataBaseUtility::migrateFromVersion(int version) {
    const auto& steps = migrationSteps();
    auto entry = std::find_if(steps.begin(), steps.end(),
                              [&](const MigrationStep& step) { return step.version == version; });
    for (auto step = entry; step != steps.end(); ++step) {
        for (const MigrationAction& action : step->actions) runAction(action);
    }
}

bool ZBDataBaseUtility::setUpDataBaseWithAccount(const std::string& userId, bool isDevelopment,
                                                 std::string* damagedMovedTo) {
    if (damagedMovedTo) damagedMovedTo->clear();
    ZBDatabaseManager& manager = ZBDatabaseManager::sharedManager();
    const std::optional<std::string> path = databasePath(userId, isDevelopment);
    if (!path) {
        QLOG_ERROR("Database: user id unfit for a file name; the account database is not opened");
        manager.unRegisteAll();
        return false;
    }
    manager.disConnectDatabase(*path);
    const ZBDatabaseManager::Opened opened = manager.connectionReplacingDamagedFile(*path);
    if (damagedMovedTo) *damagedMovedTo = opened.movedTo;
    if (!opened.queue) {
        // Keep the previous account's file from receiving this account's records.
        manager.unRegisteAll();
        return false;
    }
    manager.registerClasses(registeredClassNames(), *path);
    for (const std::string& name : registeredClassNames()) {
        const ClassInfo* cls = ClassRegistry::shared().classNamed(name);
        if (!cls && name != "QueryMsgData") QLOG_WARN("Database: record class " + name + " is not linked in");
    }

    const ClassInfo& base = ModelObject::staticClassInfo();
    const int version = ModelObject::userVersion(base);
    migrateFromVersion(version);
    createLookupIndexes();
    if (version != databaseUserVersion) ModelObject::setUserVersion(base, databaseUserVersion);
    return true;
}
