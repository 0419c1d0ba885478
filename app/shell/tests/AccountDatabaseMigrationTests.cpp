// The per-account database: file names, tables and unique indexes of a new file, migrations of files at
// every older version the chain knows, and a set-up that changes nothing when run again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "DatabaseFileReaders.h"
#include "ModelObject.h"
#include "PropertyRegistry.h"
#include "ZBDataBaseUtility.h"
#include "ZBExamModel.h"
#include "ZBKnowledgePointModel.h"
#include "ZBMineCollegeTargetCollege.h"
#include "ZBNotice.h"
#include "ZBOtherClassIndexModel.h"
#include "ZBPracticeHistoryModel.h"
#include "ZBPracticeModel.h"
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

namespace {

// The 21 record classes (naming them here also links them into the test).
const std::vector<const ClassInfo*>& recordClasses() {
    // Built on the first call and shared afterwards. buildOldFile() and expectCurrentSchema() both
    // walk this list, so a record class left out here is neither put into the old files nor
    // checked after a migration.
    static const std::vector<const ClassInfo*> classes = {&ZBPracticeHistoryModel::cls(),
                                                          &ZBPracticeProblemAnswerModel::cls(),
                                                          &ZBTutorModel::cls(),
                                                          &ZBPracticeModel::cls(),
                                                          &ZBKnowledgePointModel::cls(),
                                                          &ZBQASingleReportStatusModel::cls(),
                                                          &ZBQASingleReportDetailModel::cls(),
                                                          &ZBQAAllReportModel::cls(),
                                                          &ZBQASingleReportModel::cls(),
                                                          &ZBWQSubjectsModel::cls(),
                                                          &ZBWQExamInfoModel::cls(),
                                                          &ZBWQQuestionModel::cls(),
                                                          &ZBQASubjectsModel::cls(),
                                                          &ZBQAExamInfoModel::cls(),
                                                          &ZBQAQuestionModel::cls(),
                                                          &ZBMineCollegeTargetCollege::cls(),
                                                          &ZBNotice::cls(),
                                                          &ZBQQGroup::cls(),
                                                          &ZBExamModel::cls(),
                                                          &ZBSubjectScoreModel::cls(),
                                                          &ZBOtherClassIndexModel::cls()};
    return classes;
}

// Compared for equality in expectCurrentSchema(), so an index too many fails as surely as one
// missing. It holds the 19 unique indexes that indexesBefore(240) gives and the three lookup ones.
// ZBQASubjectNameIndex is absent, because the step for version 200 replaces it with
// ZBQASubjectsModelIndex.
const std::set<std::string> kIndexesAt240 = {
    "ZBQAExamInfoModelIndex", "ZBQAQuestionModelIndex", "ZBWQSubjectNameIndex", "ZBWQExamInfoModelIndex",
    "ZBWQQuestionIndex", "ZBExamModelIndex", "ZBSubjectScoreModelIndex", "ZBOtherClassIndexModelIndex",
    "ZBNoticeIndex", "ZBQASubjectsModelIndex", "ZBQASingleReportModelIndex", "ZBQAAllReportModelIndex",
    "ZBQASingleReportDetailModelIndex", "ZBQASingleReportStatusModelIndex", "ZBPracticeModelIndex",
    "ZBKnowledgePointModelIndex", "ZBTutorModelIndex", "ZBPracticeAnswerModelIndex", "ZBPracticeId",
    // plain lookup indexes, made at every set-up
    "ZBNoticeModeReadIndex", "ZBNoticeVersionIndex", "ZBNoticeCentreIndex"};

// Columns each step adds (table → columns), as a file of an older version lacks them.
const std::map<int, std::map<std::string, std::vector<std::string>>> kAddedColumns = {
    {140,
     {{"ZBSubjectScoreModel",
       {"compareClassAvg", "compareGradeAvg", "comparePreviousScore", "classRankChange", "gradeRankPersent"}},
      {"ZBExamModel",
       {"compareClassAvg", "compareGradeAvg", "name", "classStudentNum", "gradeStudentNum",
        "gradeRankPersent"}}}},
    {150,
     {{"ZBExamModel", {"scoreMedal", "progressMedal"}},
      {"ZBSubjectScoreModel", {"scoreMedal", "progressMedal"}}}},
    {200,
     {{"ZBQAQuestionModel",
       {"knowledge", "classNum", "classScore", "classManfen", "gradeNum", "gradeScore", "gradeManfen",
        "cellHeight"}},
      {"ZBQASubjectsModel", {"paperId", "realScore", "reportType", "examId"}},
      {"ZBQAExamInfoModel", {"subjectsArray"}},
      {"ZBSubjectScoreModel",
       {"score", "paperId", "classMaxScore", "gradeMaxScore", "time", "classRankPersent", "visible",
        "classDefeatPercent", "gradeDefeatPercent"}},
      {"ZBWQQuestionModel",
       {"name", "examTime", "score", "realScore", "classNum", "classScore", "classManfen", "gradeNum",
        "gradeScore", "gradeManfen", "cellImageHeight"}},
      {"ZBExamModel", {"gradeDefeatPercent", "classDefeatPercent"}}}},
    {210, {{"ZBSubjectScoreModel", {"classNum", "gradeNum"}}}},
    {220, {{"ZBExamModel", {"advantageSubject", "disAdvantageSubject"}}}},
    {240,
     {{"ZBWQSubjectsModel", {"wrongNum", "showFlag", "isPractice", "noReviewCount"}},
      {"ZBWQQuestionModel",
       {"timestamp", "shortName", "pictureArrString", "myAnswerString", "xbAnswerArrString", "noteText",
        "notePicsArrString"}},
      {"ZBQAQuestionModel",
       {"pictureArrString", "myAnswerString", "xbAnswerArrString", "remarkString", "remark2String",
        "noteText", "notePicsArrString"}},
      {"ZBSubjectScoreModel", {"commentNum"}}}},
};

// Unique indexes a file of the version already has: those of the steps before it.
std::map<std::string, std::pair<std::string, std::vector<std::string>>> indexesBefore(int version) {
    // Maps an index name to its table and columns. A step's number is the version of the file it
    // starts from, so a file at exactly 200 has not run step 200 yet; that is why the conditions
    // below use > and not >=. The result is 10 indexes up to 200, 14 at 210 and 220, and 19 at 230
    // and 240.
    std::map<std::string, std::pair<std::string, std::vector<std::string>>> indexes = {
        {"ZBQASubjectNameIndex", {"ZBQASubjectsModel", {"subjectName"}}},
        {"ZBQAExamInfoModelIndex", {"ZBQAExamInfoModel", {"subject", "examId"}}},
        {"ZBQAQuestionModelIndex", {"ZBQAQuestionModel", {"subject", "examId", "paperId", "questionId"}}},
        {"ZBWQSubjectNameIndex", {"ZBWQSubjectsModel", {"subjectName"}}},
        {"ZBWQExamInfoModelIndex", {"ZBWQExamInfoModel", {"subjectName", "name"}}},
        {"ZBWQQuestionIndex", {"ZBWQQuestionModel", {"subject", "semesterName", "questionId", "examName"}}},
        {"ZBExamModelIndex", {"ZBExamModel", {"examId"}}},
        {"ZBSubjectScoreModelIndex", {"ZBSubjectScoreModel", {"examId", "subject"}}},
        {"ZBOtherClassIndexModelIndex", {"ZBOtherClassIndexModel", {"examId", "className", "rank"}}},
        {"ZBNoticeIndex", {"ZBNotice", {"noticeId"}}}};
    if (version > 200) {
        indexes.erase("ZBQASubjectNameIndex");
        indexes["ZBQASubjectsModelIndex"] = {"ZBQASubjectsModel", {"paperId"}};
        indexes["ZBQASingleReportModelIndex"] = {"ZBQASingleReportModel", {"paperId"}};
        indexes["ZBQAAllReportModelIndex"] = {"ZBQAAllReportModel", {"examId"}};
        indexes["ZBQASingleReportDetailModelIndex"] = {"ZBQASingleReportDetailModel",
                                                       {"paperId", "questionType"}};
        indexes["ZBQASingleReportStatusModelIndex"] = {"ZBQASingleReportStatusModel",
                                                       {"paperId", "questionId"}};
    }
    if (version > 220) {
        indexes["ZBPracticeModelIndex"] = {"ZBPracticeModel", {"practiceId"}};
        indexes["ZBKnowledgePointModelIndex"] = {"ZBKnowledgePointModel", {"knowledgeId", "subject"}};
        indexes["ZBTutorModelIndex"] = {"ZBTutorModel", {"tutorId"}};
        indexes["ZBPracticeAnswerModelIndex"] = {"ZBPracticeProblemAnswerModel", {"practiceId", "problemId"}};
        indexes["ZBPracticeId"] = {"ZBPracticeHistoryModel", {"practiceId"}};
    }
    return indexes;
}

std::string quotedList(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ",") + ModelObject::quoted(name);
    return text;
}

// Writes a file as the app of `version` left it, with one exam and one subject score.
void buildOldFile(const std::string& path, int version) {
    // A failed ASSERT leaves only the function or lambda it stands in. The test is marked as
    // failed, but the caller goes on with a file that may be half built, so the first message is
    // the one to read.
    auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(path);
    ASSERT_TRUE(queue);
    queue->inDatabase([&](SQLiteDatabase& db) {
        for (const ClassInfo* cls : recordClasses()) {
            std::vector<std::string> columns;
            for (const std::string& column : ModelObject::allColumbs(*cls)) {
                // A column is left out when a step at or after this version adds it to this table.
                // In ZBExamModel, name comes with step 140, so a file at 140 lacks it and one at
                // 150 has it; commentNum of ZBSubjectScoreModel comes with step 240 and is missing
                // even at 240.
                bool later = false;
                for (const auto& [step, tables] : kAddedColumns) {
                    auto found = tables.find(cls->name());
                    if (step >= version && found != tables.end() &&
                        std::find(found->second.begin(), found->second.end(), column) !=
                            found->second.end()) {
                        later = true;
                    }
                }
                if (!later) columns.push_back(column);
            }
            // Apart from Id the columns carry no type, so SQLite keeps each value in the form it
            // is given: 586 stays an integer and 118.5 a real, as the tests later compare them.
            ASSERT_TRUE(db.executeUpdate("create table " + ModelObject::quoted(cls->name()) +
                                         "(Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL," +
                                         quotedList(columns) + ")"))
                << db.lastErrorMessage();
        }
        for (const auto& [name, target] : indexesBefore(version)) {
            ASSERT_TRUE(db.executeUpdate("CREATE UNIQUE INDEX " + name + " ON " + target.first + " (" +
                                         quotedList(target.second) + ")"));
        }
        // The migration test looks for these values afterwards. Both inserts use only columns that
        // kAddedColumns does not name for their tables, so they work at every version.
        ASSERT_TRUE(db.executeUpdate("insert into ZBExamModel (examId, realScore, type) values (?, ?, ?)",
                                     {Value("e1"), Value(586), Value(3)}));
        ASSERT_TRUE(
            db.executeUpdate("insert into ZBSubjectScoreModel (examId, subject, realScore) values (?, ?, ?)",
                             {Value("e1"), Value("数学"), Value(118.5)}));
        ASSERT_TRUE(db.executeUpdate("pragma user_version=" + std::to_string(version)));
    });
}

int userVersionOf(const std::string& path) {
    return rowsOf(path, "pragma user_version")[0].at("user_version").intValue();
}

// Columns are checked one way only: every property needs its column, but a table may have more,
// such as cellHeight in ZBWQQuestionModel. Indexes must match exactly. Being a void helper, it
// returns at the first missing table and the calling test runs on.
void expectCurrentSchema(const std::string& path) {
    EXPECT_EQ(userVersionOf(path), 240);
    std::set<std::string> tables = namesOf(path, "table");
    for (const ClassInfo* cls : recordClasses()) {
        SCOPED_TRACE(cls->name());
        ASSERT_EQ(tables.count(cls->name()), 1u);
        const std::vector<std::string> columns = columnsOf(path, cls->name());
        for (const std::string& property : ModelObject::allColumbs(*cls)) {
            EXPECT_NE(std::find(columns.begin(), columns.end(), property), columns.end()) << property;
        }
    }
    EXPECT_EQ(namesOf(path, "index"), kIndexesAt240);
}

// Gives one name:sql line for each schema object, sorted by type and name, so the order of the
// rows in sqlite_master cannot make two dumps of the same schema differ.
std::string schemaDump(const std::string& path) {
    std::string dump;
    for (const auto& row : rowsOf(path, "select type, name, sql from sqlite_master order by type, name")) {
        dump += row.at("name").stringValue() + ":" + row.at("sql").stringValue() + "\n";
    }
    return dump;
}

// gtest builds a new fixture for each test, so each one has its own container_. The shared
// ZBDatabaseManager is not renewed with it, so a test has to bind the classes again by a set-up
// for its own account.
class AccountDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { recordClasses(); }
    TemporaryContainer container_;
};

TEST_F(AccountDatabaseTest, ANewFileHasEveryTableAndUniqueIndexAtVersion240) {
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount("10086", false));
    const std::string path = container_.documentsFile("10086.sqlite");
    expectCurrentSchema(path);
    // The step-150 column that no property reads.
    const auto columns = columnsOf(path, "ZBWQQuestionModel");
    // Checked by hand, as expectCurrentSchema() looks only for the columns of properties and would
    // not notice that this one was gone.
    EXPECT_NE(std::find(columns.begin(), columns.end(), "cellHeight"), columns.end());
    EXPECT_EQ(namesOf(path, "table").size(), 23u);  // 21 records, ModelObject and the owner record
}

// Record calls go to the file of the latest set-up. The exam saved under u_1 is therefore not
// counted after the switch to Test_u_1.sqlite, and is found again after switching back.
TEST_F(AccountDatabaseTest, TheDevelopmentSwitchGivesASeparateFile) {
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount("u_1", false));
    auto exam = ZBExamModel::initWithDictionary({{"examId", Value("prod")}});
    ASSERT_TRUE(exam->insertOrReplace());
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount("u_1", true));
    EXPECT_EQ(ZBExamModel::count(), 0);
    EXPECT_TRUE(
        NSFileManager::defaultManager().fileExistsAtPath(container_.documentsFile("Test_u_1.sqlite")));
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount("u_1", false));
    EXPECT_EQ(ZBExamModel::count(), 1);
}

// 10086 has no file yet, while v240 finds one built here and made readable to everyone, so both
// ways to the same mode are tried.
TEST_F(AccountDatabaseTest, TheFileIsTheOwnersOnlyNewOrLeftReadableByAnEarlierRun) {
    const std::string readable = container_.documentsFile("v240.sqlite");
    buildOldFile(readable, 240);
    ASSERT_EQ(::chmod(readable.c_str(), 0644), 0);
    for (const std::string user : {"10086", "v240"}) {
        SCOPED_TRACE(user);
        ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(user, false));
        // Writes before the mode is read, so the check covers a file in use and not only a freshly
        // opened one.
        ASSERT_TRUE(ZBExamModel::initWithDictionary({{"examId", Value("e2")}})->insertOrReplace());
        struct stat status {};
        ASSERT_EQ(::stat(container_.documentsFile(user + ".sqlite").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
}

// The versions are the keys of kAddedColumns. 240 is among them because the file built for it
// still lacks the columns of step 240, and the set-up has to add them. A user id such as v140
// matches the built v140.sqlite, so the set-up opens that file and does not make a new one.
TEST_F(AccountDatabaseTest, OlderFilesMigrateTo240WithTheirRowsIntact) {
    for (int version : {140, 150, 200, 210, 220, 240}) {
        SCOPED_TRACE(version);
        const std::string user = "v" + std::to_string(version);
        const std::string path = container_.documentsFile(user + ".sqlite");
        buildOldFile(path, version);
        ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(user, false));
        expectCurrentSchema(path);

        auto exams = ZBExamModel::listAllObjects();
        ASSERT_EQ(exams.size(), 1u);
        EXPECT_EQ(exams[0]->examId(), "e1");
        EXPECT_EQ(exams[0]->realScore(), Value(586));
        EXPECT_EQ(exams[0]->type(), 3);
        // The old insert gave advantageSubject no value, whether its file had the column or not,
        // and it reads as absent. commentNum, which the built files lack, reads as 0 in the old
        // row.
        EXPECT_FALSE(exams[0]->advantageSubject().has_value());
        auto scores = ZBSubjectScoreModel::listAllObjects();
        ASSERT_EQ(scores.size(), 1u);
        EXPECT_EQ(scores[0]->realScore(), Value(118.5));
        EXPECT_EQ(scores[0]->commentNum(), 0);

        // The migrated unique index now decides what a content-based save replaces.
        auto again = ZBExamModel::initWithDictionary({{"examId", Value("e1")}, {"realScore", Value(600)}});
        // The new object shares examId e1 with the stored row but has another score.
        // ZBExamModelIndex makes that a conflict, so the row is replaced and the count stays 1;
        // without the index there would be two rows.
        ASSERT_TRUE(again->insertOrReplace());
        EXPECT_EQ(ZBExamModel::count(), 1);
    }
}

// 230 lies between two steps, and a step starts only from its exact version, so none runs. The
// file still gets the stamp 240 while commentNum from step 240 stays missing, which is why
// expectCurrentSchema() cannot be used here.
TEST_F(AccountDatabaseTest, AVersionOutsideTheChainRunsNoStepAndIsStamped240) {
    const std::string path = container_.documentsFile("v230.sqlite");
    buildOldFile(path, 230);
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount("v230", false));
    EXPECT_EQ(userVersionOf(path), 240);
    const auto columns = columnsOf(path, "ZBSubjectScoreModel");
    EXPECT_EQ(std::find(columns.begin(), columns.end(), "commentNum"), columns.end());
}

TEST_F(AccountDatabaseTest, RunningTheSetUpAgainChangesNothing) {
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount("again", false));
    auto notice = ZBNotice::object();
    notice->setNoticeId("n1");
    notice->setTitle("标题");
    ASSERT_TRUE(notice->insertOrReplace());
    const std::string path = container_.documentsFile("again.sqlite");
    const std::string before = schemaDump(path);
    // A queue still held from before (a store operation under way) is the file's one connection: the
    // set-up takes it again rather than waiting for its lock.
    const auto queueBefore = ZBDatabaseManager::sharedManager().connectionWithClassName("ZBNotice");

    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount("again", false));
    // schemaDump() reads the file by its path and would not notice a store that had moved to
    // memory, so that is ruled out separately.
    EXPECT_FALSE(ZBDataBaseUtility::isInMemory());
    EXPECT_EQ(schemaDump(path), before);
    // queueBefore also keeps the connection alive across the second set-up, so equal pointers mean
    // it was taken again and not that a new one happened to get the same address.
    EXPECT_EQ(ZBDatabaseManager::sharedManager().connectionWithClassName("ZBNotice"), queueBefore);
    auto notices = ZBNotice::listAllObjects();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->title(), "标题");
}

TEST_F(AccountDatabaseTest, UnfitUserIdsOpenNothing) {
    // An account is opened first so that there is a binding to lose; the failing insert in the
    // loop then shows that a refused id also unbinds the classes.
    ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount("first", false));
    // Covers the empty id, path parts, a space, a dot, characters outside ASCII, quotes, and 65
    // characters, one over the limit. 64 are accepted at the end of the test, where the Test_
    // prefix does not count towards the limit.
    const std::vector<std::string> unfit = {"",          "../escape",          "a/b",  "a b",
                                            "id.sqlite", std::string(65, 'x'), "名字", "x' OR '1'='1"};
    for (const std::string& userId : unfit) {
        SCOPED_TRACE(userId);
        EXPECT_FALSE(ZBDataBaseUtility::databasePath(userId, false).has_value());
        EXPECT_FALSE(ZBDataBaseUtility::setUpDataBaseWithAccount(userId, false));
        // Nothing stays bound to the previous account's file.
        EXPECT_FALSE(ZBExamModel::initWithDictionary({{"examId", Value("x")}})->insertOrReplace());
    }
    // (The open file's connection keeps its journal beside it while it holds the file.)
    auto files = NSFileManager::defaultManager().contentsOfDirectoryAtPath(container_.documents());
    // Has no effect when there is no journal. What remains must be first.sqlite alone, which shows
    // that no refused id left a file in this directory.
    files.erase(std::remove(files.begin(), files.end(), "first.sqlite-journal"), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"first.sqlite"}));
    EXPECT_EQ(ZBDataBaseUtility::databasePath(std::string(64, 'x'), true),
              container_.documentsFile("Test_" + std::string(64, 'x') + ".sqlite"));
}

TEST_F(AccountDatabaseTest, AFileThatIsNotADatabaseIsMovedAsideAndANewOneServesTheStore) {
    const std::string path = container_.documentsFile("broken.sqlite");
    const std::string garbage(4096, 'z');
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the set-up opens it. They lack the header that a SQLite file starts with.
    std::ofstream(path) << garbage;
    std::string movedTo;
    EXPECT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount("broken", false, &movedTo));
    ASSERT_FALSE(movedTo.empty());
    auto contents = NSFileManager::defaultManager().contentsAtPath(movedTo);
    ASSERT_TRUE(contents);
    EXPECT_EQ(std::string(contents->begin(), contents->end()), garbage);
    // A count of 0 and then 1 shows that the classes are bound to a new, empty file that takes
    // writes.
    EXPECT_EQ(ZBExamModel::count(), 0);
    EXPECT_TRUE(ZBExamModel::initWithDictionary({{"examId", Value("x")}})->insertOrReplace());
    EXPECT_EQ(ZBExamModel::count(), 1);
}

TEST(DatabaseRegistry, RegistersOnlyRecordClassesAndReusesOneQueuePerPath) {
    TemporaryContainer container;
    ZBDatabaseManager& manager = ZBDatabaseManager::sharedManager();
    const std::string path = container.documentsFile("registry.sqlite");
    // Of the three names only ZBNotice gets a table; the other two are passed over without
    // stopping the rest.
    manager.registerClasses({"NoSuchClass", "QueryMsgData", "ZBNotice"}, path);
    EXPECT_EQ(namesOf(path, "table"), (std::set<std::string>{"ZBNotice"}));
    auto queue = manager.connectionWithDatabasePath(path);
    EXPECT_EQ(manager.connectionWithClassName("ZBNotice"), queue);
    manager.registerClasses({"ZBQQGroup"}, path);
    EXPECT_EQ(manager.connectionWithClassName("ZBQQGroup"), queue);

    // Dropping a path that was never opened must leave the other bindings alone, while dropping
    // the real one unbinds both classes registered on it.
    manager.disConnectDatabase(container.documentsFile("never-opened.sqlite"));
    EXPECT_EQ(manager.connectionWithClassName("ZBNotice"), queue);
    manager.disConnectDatabase(path);
    EXPECT_FALSE(manager.connectionWithClassName("ZBNotice"));
    EXPECT_FALSE(manager.connectionWithClassName("ZBQQGroup"));
    // Still held elsewhere, the file's one connection (it holds the file's lock) is taken again; let go, the
    // path opens afresh.
    EXPECT_EQ(manager.connectionWithDatabasePath(path), queue);
    // The manager has just taken the queue again, so it must drop it once more before the local
    // pointer is reset; otherwise the weak pointer would not expire.
    manager.disConnectDatabase(path);
    std::weak_ptr<SQLiteDatabaseQueue> dropped = queue;
    queue.reset();
    EXPECT_TRUE(dropped.expired());
    EXPECT_TRUE(manager.connectionWithDatabasePath(path));
    // The manager outlives this test and its container, so the connection to a file of that
    // container is dropped before the end.
    manager.disConnectDatabase(path);
}

}  // namespace
