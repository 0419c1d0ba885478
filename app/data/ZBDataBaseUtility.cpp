#include "ZBDataBaseUtility.h"

#include <algorithm>

#include "Log.h"
#include "ModelObject.h"
#include "NSFileManager.h"
#include "NSNotificationCenter.h"
#include "NSString+MD5.h"
#include "PropertyRegistry.h"
#include "SQLiteDatabaseQueue.h"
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
void runAction(SQLiteDatabase& db, const MigrationAction& action) {
    const ClassInfo* cls = ClassRegistry::shared().classNamed(action.table);
    if (!cls) return;
    switch (action.kind) {
        case MigrationAction::Kind::AddColumns:
            for (const std::string& column : action.columns) {
                if (auto sql = ModelObject::addColumbSql(*cls, column)) db.executeUpdate(*sql);
            }
            break;
        case MigrationAction::Kind::UniqueIndex:
            if (auto sql = ModelObject::uniqueIndexSql(*cls, action.index, action.columns))
                db.executeUpdate(*sql);
            break;
        case MigrationAction::Kind::DropIndex:
            if (auto sql = ModelObject::dropIndexSql(action.index)) db.executeUpdate(*sql);
            break;
    }
}

void migrate(SQLiteDatabase& db, int version) {
    const auto& steps = migrationSteps();
    auto entry = std::find_if(steps.begin(), steps.end(),
                              [&](const MigrationStep& step) { return step.version == version; });
    for (auto step = entry; step != steps.end(); ++step) {
        for (const MigrationAction& action : step->actions) runAction(db, action);
    }
}

// Plain indexes behind the frequent counts and orders, made on every set-up when missing, so files of
// any schema version get them without a version step.
void createLookupIndexes(SQLiteDatabase& db) {
    static const char* const indexes[] = {
        "CREATE INDEX IF NOT EXISTS ZBNoticeModeReadIndex ON ZBNotice (mode, isRead)",
        "CREATE INDEX IF NOT EXISTS ZBNoticeVersionIndex ON ZBNotice (CAST(version AS INTEGER))",
        // The notice centre's pages, newest first: a page reads its rows only, whatever the backlog.
        ("CREATE INDEX IF NOT EXISTS ZBNoticeCentreIndex ON ZBNotice (mode, CAST(timestamp AS INTEGER) DESC, "
         "Id DESC)"),
    };
    for (const char* sql : indexes) db.executeUpdate(sql);
}

// The record classes of the account database (QueryMsgData, no record class, is left out).
std::vector<const ClassInfo*> recordClasses() {
    std::vector<const ClassInfo*> classes;
    for (const std::string& name : ZBDataBaseUtility::registeredClassNames()) {
        const ClassInfo* cls = ClassRegistry::shared().classNamed(name);
        if (cls && cls->isKindOf(ModelObject::staticClassInfo())) classes.push_back(cls);
    }
    return classes;
}

bool hasTable(SQLiteDatabase& db, const ClassInfo& cls) {
    return db.executeQuery("select 1 from " + ModelObject::quoted(cls.name())) != nullptr;
}

int userVersionOf(SQLiteDatabase& db) {
    auto rows = db.executeQuery("pragma user_version");
    return rows && rows->next() ? static_cast<int>(rows->valueForColumnIndex(0).longLongValue()) : 0;
}

// Whose the file is: one row naming the account. Kept in a table of its own (not a pragma: the file's
// header has room for a number, and a user id is text), which an earlier version of the app leaves alone.
constexpr const char* ownerTable = "ZBAccountFileOwner";

std::optional<std::string> ownerOf(SQLiteDatabase& db) {
    auto rows = db.executeQuery(std::string("select userId from ") + ownerTable + " limit 1");
    if (!rows || !rows->next()) return std::nullopt;
    const Value owner = rows->valueForColumnIndex(0);
    return owner.isString() ? std::optional<std::string>(owner.string()) : std::nullopt;
}

// Whether the file at `path` (closed) records another account as its owner. A file without the record
// (made by an earlier version) is nobody else's.
bool belongsToAnother(const std::string& path, const std::string& userId) {
    const auto owner =
        ZBDatabaseManager::peekText(path, std::string("select userId from ") + ownerTable + " limit 1");
    return owner && *owner != userId;
}

// Brings the open account file to the current schema and records its owner: missing tables made, the
// migration chain from the file's version, the lookup indexes, the version stamp, all in one transaction (a
// new file's some two hundred statements then cost one sync, not one each). True when every record table
// is there (a file that refuses writes but holds its tables serves; one that got none does not).
bool prepareAccountFile(SQLiteDatabase& db, const std::string& userId) {
    const std::vector<const ClassInfo*> classes = recordClasses();
    // A file that cannot be written begins none: what it holds is looked at statement by statement.
    const bool began = db.beginTransaction();
    for (const ClassInfo* cls : classes) {
        if (!hasTable(db, *cls)) db.executeUpdate(ModelObject::tableSql(*cls));
    }
    const int version = userVersionOf(db);
    migrate(db, version);
    createLookupIndexes(db);
    if (version != ZBDataBaseUtility::databaseUserVersion)
        db.executeUpdate("pragma user_version=" + std::to_string(ZBDataBaseUtility::databaseUserVersion));
    if (!ownerOf(db)) {
        db.executeUpdate(std::string("create table if not exists ") + ownerTable + " (userId TEXT NOT NULL)");
        db.executeUpdate(std::string("insert into ") + ownerTable + " (userId) values (?)", {Value(userId)});
    }
    if (began && !db.commit()) db.rollback();
    return std::all_of(classes.begin(), classes.end(),
                       [&](const ClassInfo* cls) { return hasTable(db, *cls); });
}

// Why a file found in place of the open account file, or the open one written by another program, is not
// taken as this account's; none when it is (this account's own, sound).
std::optional<ZBDatabaseManager::Aside> reasonToSetAside(const std::string& path, const std::string& userId) {
    using Aside = ZBDatabaseManager::Aside;
    // The open file had its tables: one with nothing in it now was emptied (or cut to nothing) from outside.
    bool isDirectory = false;
    if (NSFileManager::defaultManager().fileExistsAtPath(path, &isDirectory) && !isDirectory &&
        NSFileManager::defaultManager().sizeAtPath(path) == 0)
        return Aside::emptied;
    if (ZBDatabaseManager::isDamagedDatabase(path)) return Aside::damaged;
    if (belongsToAnother(path, userId)) return Aside::anotherAccount;
    // Taken as this account's only when whole: pages of two files can read as one.
    if (!ZBDatabaseManager::isSoundDatabase(path)) return Aside::damaged;
    return std::nullopt;
}

const char* reasonText(ZBDatabaseManager::Aside why) {
    switch (why) {
        case ZBDatabaseManager::Aside::anotherAccount:
            return "anotherAccount";
        case ZBDatabaseManager::Aside::emptied:
            return "emptied";
        case ZBDatabaseManager::Aside::damaged:
            break;
    }
    return "damaged";
}

// How the account's queue takes a file found at its path in place of the open one, or the open one another
// program wrote, once it stands still: as at the set-up, a damaged file or another account's is moved aside
// and a new one made, and so is one that was emptied (and the shell hears of it, and why); this account's
// own is taken as it is; the file taken is brought to the current schema. Another program's lock on it is
// not waited for: the queue tries again later.
std::unique_ptr<SQLiteDatabase> openReplacedAccountFile(const std::string& path, const std::string& userId) {
    // Judged once a copy into it is done (ZBDatabaseManager::setAsideIfJudged); a copy that goes on into the
    // kept file gets that file judged again, by the same rule.
    const ZBDatabaseManager::Judged judged = ZBDatabaseManager::sharedManager().setAsideIfJudged(
        path, [userId](const std::string& file) { return reasonToSetAside(file, userId); });
    const std::optional<ZBDatabaseManager::Aside> why = judged.why;
    const std::string& aside = judged.keptAs;
    if (why) {
        // Not moved: nothing is opened, and the queue reads and writes nothing of that file.
        if (aside.empty()) return nullptr;
        QLOG_WARN("Database: the file now at " + path +
                  (*why == ZBDatabaseManager::Aside::anotherAccount ? " is another account's"
                   : *why == ZBDatabaseManager::Aside::emptied      ? " was emptied"
                                                                    : " is damaged") +
                  "; kept as " + aside + ", a new one made in its place");
        // An emptied file is told as a damaged one is: what it held is gone from this file.
        NSNotificationCenter::defaultCenter().post(
            ZBDataBaseUtility::accountFileSetAsideNotification, nullptr,
            Value::dictionary({{"movedTo", Value(aside)},
                               {"anotherAccount", Value(*why == ZBDatabaseManager::Aside::anotherAccount)},
                               {"reason", Value(reasonText(*why))}}));
        // The new file is the app's own from its first byte: one another program made at the path since the
        // move (a copy begun meanwhile) is judged in its turn, at the queue's next look.
        if (!ZBDatabaseManager::makeNewFile(path)) return nullptr;
    }
    auto db = SQLiteDatabase::open(path, 0);
    if (db) prepareAccountFile(*db, userId);
    // Taken as it is: what the screens show came from the stand-in while it was judged; they read again.
    if (db && !why)
        NSNotificationCenter::defaultCenter().post(ZBDataBaseUtility::accountFileTakenNotification, nullptr,
                                                   Value::dictionary({{"path", Value(path)}}));
    return db;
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
    if (!path) return false;
    const ZBDatabaseManager& manager = ZBDatabaseManager::sharedManager();
    const auto pool = manager.connectionPool();
    const auto open = pool.find(MD5(*path));
    if (open == pool.end() || manager.connectionWithClassName("ModelObject") != open->second) return false;
    return open->second->isInMemory() || NSFileManager::defaultManager().fileExistsAtPath(*path);
}

bool ZBDataBaseUtility::isInMemory() {
    const auto queue = ZBDatabaseManager::sharedManager().connectionWithClassName("ModelObject");
    return queue && queue->isInMemory();
}

void ZBDataBaseUtility::migrateFromVersion(int version) {
    const auto queue = ModelObject::queueFor(ModelObject::staticClassInfo());
    if (queue) queue->inDatabase([&](SQLiteDatabase& db) { migrate(db, version); });
}

bool ZBDataBaseUtility::setUpDataBaseWithAccount(const std::string& userId, bool isDevelopment,
                                                 std::string* damagedMovedTo) {
    const SetUp setUp = setUpAccountDatabase(userId, isDevelopment);
    if (damagedMovedTo) *damagedMovedTo = setUp.movedAside;
    return setUp.bound;
}

ZBDataBaseUtility::SetUp ZBDataBaseUtility::setUpAccountDatabase(const std::string& userId,
                                                                 bool isDevelopment) {
    SetUp setUp;
    ZBDatabaseManager& manager = ZBDatabaseManager::sharedManager();
    const std::optional<std::string> path = databasePath(userId, isDevelopment);
    if (!path) {
        QLOG_ERROR("Database: user id unfit for a file name; the account database is not opened");
        manager.unRegisteAll();
        return setUp;
    }
    manager.disConnectDatabase(*path);
    const ZBDatabaseManager::Opened opened = manager.connectionReplacingDamagedFile(
        *path, [&](const std::string& file) { return belongsToAnother(file, userId); });
    setUp.movedAside = opened.movedTo;
    setUp.anotherAccounts = !opened.movedTo.empty() && !opened.damaged;
    std::shared_ptr<SQLiteDatabaseQueue> queue = opened.queue;
    bool prepared = false;
    if (queue) queue->inDatabase([&](SQLiteDatabase& db) { prepared = prepareAccountFile(db, userId); });
    // A file waiting to be judged (another program holds it) is prepared as it is taken.
    if (queue && !prepared && queue->isJudgingAFile()) {
        prepared = true;
        setUp.heldByAnother = queue->waitsForAFileHeldAtOpen();
    }
    if (prepared) {
        queue->setReplacedFileOpener(
            [userId](const std::string& file) { return openReplacedAccountFile(file, userId); });
    } else {
        // The file cannot be made or opened, or holds no table (a read-only container, a full disk): the
        // session runs on a database in memory, so that what the service answers shows as with a file.
        QLOG_ERROR("Database: the account database " + *path +
                   " cannot be made or opened; this session keeps its records in memory");
        manager.disConnectDatabase(*path);
        queue = manager.connectionInMemory(*path);
        if (queue) queue->inDatabase([&](SQLiteDatabase& db) { prepared = prepareAccountFile(db, userId); });
        if (!queue || !prepared) {
            // Keep the previous account's file from receiving this account's records.
            manager.disConnectDatabase(*path);
            manager.unRegisteAll();
            return setUp;
        }
        setUp.inMemory = true;
    }
    manager.registerClasses(registeredClassNames(), queue);
    for (const std::string& name : registeredClassNames()) {
        const ClassInfo* cls = ClassRegistry::shared().classNamed(name);
        if (!cls && name != "QueryMsgData") QLOG_WARN("Database: record class " + name + " is not linked in");
    }
    setUp.bound = true;
    return setUp;
}
