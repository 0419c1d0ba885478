// Records declared by a field list: the accessors, members and columns a list makes, and the stored
// records' columns, which must keep their names, kinds and order for the files and dictionaries already
// written.
#include <gtest/gtest.h>

#include <sstream>

#include "ZBAccount.h"
#include "ZBAccountPerferenceSetting.h"
#include "ZBCollegeEntranceExamination.h"
#include "ZBExamModel.h"
#include "ZBKnowledgePointModel.h"
#include "ZBMineCollegeScoreGoal.h"
#include "ZBMineCollegeTargetCollege.h"
#include "ZBModel.h"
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
#include "ZBRecordFields.h"
#include "ZBRegion.h"
#include "ZBSchool.h"
#include "ZBScoreSimulation.h"
#include "ZBSubjectScoreModel.h"
#include "ZBTutorModel.h"
#include "ZBWQExamInfoModel.h"
#include "ZBWQQuestionModel.h"
#include "ZBWQSubjectsModel.h"

namespace {

// The list is a macro that takes another macro. The class info, the accessors and the members each
// pass in their own FIELD and expand the same entries, so a field added here reaches all three. An
// entry holds the kind, the name shared by the getter and the column, and the capitalised name for
// the setter: label gives label() and setLabel().
#define FIELDS_TEST_ITEM_FIELDS(FIELD) FIELD(Text, label, Label)

// Serves as the element type of the items field further down. It needs class info of its own
// because an item read through the items column turns into a dictionary keyed by this class's
// columns.
class FieldsTestItem : public ZBModelClass<FieldsTestItem> {
public:
    // The info is a function-local static, built at the first call and kept until the program
    // ends, so its address stays the same. Tests below compare and store pointers to class infos,
    // which needs a reference to that one object and not a copy.
    static const ClassInfo& staticClassInfo() {
        static const ClassInfo info =
            ZB_RECORD_CLASS_INFO(FieldsTestItem, &ZBModel::staticClassInfo(), FIELDS_TEST_ITEM_FIELDS);
        return info;
    }
    // The class info, the accessors and the members have to be given the same list. With different
    // lists a column or an accessor could lack the member it reaches.
    ZB_RECORD_ACCESSORS(FIELDS_TEST_ITEM_FIELDS)

private:
    ZB_RECORD_MEMBERS(FIELDS_TEST_ITEM_FIELDS)
};

// One field of every kind, a comment among them.
#define FIELDS_TEST_RECORD_FIELDS(FIELD)   \
    FIELD(Text, title, Title)              \
    FIELD(TextOrEmpty, nickname, Nickname) \
    /* A number as the server sends it. */ \
    FIELD(Number, score, Score)            \
    FIELD(Integer, count, Count)           \
    FIELD(IntegerFrom<3>, step, Step)      \
    FIELD(Flag, done, Done)                \
    FIELD(Real, height, Height)            \
    FIELD(Collection, tags, Tags)          \
    FIELD(Objects<FieldsTestItem>, items, Items)

// Nine field kinds end up as seven property kinds: TextOrEmpty is stored as Text, IntegerFrom<3>
// as Integer and Objects<FieldsTestItem> as ObjectArray. The variants change how a field starts or
// reads, or which class its elements have, but not the name of the column's kind.
class FieldsTestRecord : public ZBModelClass<FieldsTestRecord> {
public:
    static const ClassInfo& staticClassInfo() {
        static const ClassInfo info =
            ZB_RECORD_CLASS_INFO(FieldsTestRecord, &ZBModel::staticClassInfo(), FIELDS_TEST_RECORD_FIELDS);
        return info;
    }
    ZB_RECORD_ACCESSORS(FIELDS_TEST_RECORD_FIELDS)

private:
    ZB_RECORD_MEMBERS(FIELDS_TEST_RECORD_FIELDS)
};

// The names are written out because the expected lines below are compared as text. The switch has
// no default, so a compiler that warns about unhandled enumerators can point here when a kind is
// added.
const char* kindName(PropertyKind kind) {
    switch (kind) {
        case PropertyKind::Text:
            return "Text";
        case PropertyKind::Number:
            return "Number";
        case PropertyKind::Integer:
            return "Integer";
        case PropertyKind::Flag:
            return "Flag";
        case PropertyKind::Real:
            return "Real";
        case PropertyKind::Collection:
            return "Collection";
        case PropertyKind::ObjectArray:
            return "ObjectArray";
    }
    // Reached only by a value that matches no case. The question mark then lands in the columns
    // line, and since no expected line contains one, the comparison fails.
    return "?";
}

// "name: column Kind, column Kind, ..." of the class's own properties, in their order.
std::string columnsLine(const ClassInfo& cls) {
    std::ostringstream line;
    line << cls.name() << ":";
    // The first column follows the colon after a space and each later one after a comma, so no
    // trailing separator has to be cut off: two text columns code and name give "ZBRegion: code
    // Text, name Text". A class without properties of its own would give just its name and the
    // colon.
    const char* separator = " ";
    // Inherited properties are not walked, so a column that moves from a record into its
    // superclass disappears from the line and the comparison fails.
    for (const PropertyInfo& property : cls.ownProperties()) {
        line << separator << property.name << " " << kindName(property.kind);
        separator = ", ";
    }
    return line.str();
}

TEST(RecordFields, ANewRecordStartsUnsetZeroAndEmpty) {
    FieldsTestRecord record;
    // The two text kinds differ in their getters: title() returns an optional and can tell unset
    // from empty, while nickname() folds unset into the empty string.
    EXPECT_FALSE(record.title().has_value());
    EXPECT_EQ(record.nickname(), "");
    // A Number is held as a Value, so a score that was not set is null and differs from a score of
    // 0. The Integer count has no unset state and simply starts at 0.
    EXPECT_TRUE(record.score().isNull());
    EXPECT_EQ(record.count(), 0);
    EXPECT_EQ(record.step(), 3);  // a field that starts elsewhere: a practice begins at its first phase
    EXPECT_EQ(ZBPracticeModel().phase(), ZBPracticeModel::PhaseNew);
    EXPECT_EQ(ZBTutorModel().phase(), ZBTutorModel::PhaseNew);
    EXPECT_FALSE(record.done());
    EXPECT_EQ(record.height(), 0);
    EXPECT_TRUE(record.tags().isNull());
    EXPECT_TRUE(record.items().empty());
}

TEST(RecordFields, TheListGivesTheColumnsInItsOrderWithTheirKinds) {
    // The start value of step leaves no mark on its column, which is a plain Integer. Nor does the
    // comment inside the list, which has to be a block comment: the backslashes join the list into
    // one line, and a line comment would swallow the fields after it.
    EXPECT_EQ(
        columnsLine(FieldsTestRecord::cls()),
        "FieldsTestRecord: title Text, nickname Text, score Number, count Integer, step Integer, done Flag, "
        "height Real, "
        "tags Collection, items ObjectArray");
    // Compares addresses and not contents: the superclass has to be the very object that ZBModel's
    // function returns, not an equal copy.
    EXPECT_EQ(FieldsTestRecord::cls().superclass(), &ZBModel::staticClassInfo());
    // The class info can also make an instance, so code that holds only a ClassInfo can build
    // records without naming their type.
    EXPECT_NE(FieldsTestRecord::cls().create(), nullptr);
}

// A setter and the column of the same name reach one member: what one writes the other reads.
TEST(RecordFields, AccessorsAndColumnsShareTheirMember) {
    // The first half writes through the setters and reads through the columns. The second half
    // fills another record through the columns and reads it with the getters, so both directions
    // are covered for the eight keys used; step is not among them.
    FieldsTestRecord record;
    const ClassInfo& cls = FieldsTestRecord::cls();
    record.setTitle("Algebra");
    record.setNickname("Li");
    record.setScore(Value(92.5));
    record.setCount(3);
    record.setDone(true);
    record.setHeight(44.5);
    record.setTags(*Value::fromJSON(R"(["a","b"])"));
    auto item = FieldsTestItem::object();
    item->setLabel("first");
    record.setItems({item});
    EXPECT_EQ(cls.valueForKey(record, "title"), Value("Algebra"));
    EXPECT_EQ(cls.valueForKey(record, "nickname"), Value("Li"));
    EXPECT_EQ(cls.valueForKey(record, "score"), Value(92.5));
    EXPECT_EQ(cls.valueForKey(record, "count"), Value(3LL));
    EXPECT_EQ(cls.valueForKey(record, "done"), Value(true));
    EXPECT_EQ(cls.valueForKey(record, "height"), Value(44.5));
    EXPECT_EQ(cls.valueForKey(record, "tags"), *Value::fromJSON(R"(["a","b"])"));
    // Objects leave through their column as an array of dictionaries, one per item, and not as
    // pointers. The item's label is therefore found under the key label of the first dictionary.
    EXPECT_EQ(cls.valueForKey(record, "items").array().at(0).dictionary().at("label"), Value("first"));

    // Starts from an empty record and receives nothing but column values, so whatever the getters
    // return below must have come through setValueForKey.
    FieldsTestRecord read;
    for (const char* key : {"title", "nickname", "score", "count", "done", "height", "tags", "items"})
        cls.setValueForKey(read, key, cls.valueForKey(record, key));
    EXPECT_EQ(read.title(), "Algebra");
    EXPECT_EQ(read.nickname(), "Li");
    EXPECT_EQ(read.score(), Value(92.5));
    EXPECT_EQ(read.count(), 3);
    EXPECT_TRUE(read.done());
    EXPECT_EQ(read.height(), 44.5);
    EXPECT_EQ(read.tags(), *Value::fromJSON(R"(["a","b"])"));
    // Asserted and not just expected, because the next line indexes the first element and would
    // read past the end of an empty list. The item is rebuilt from its dictionary, as only Values
    // were passed on.
    ASSERT_EQ(read.items().size(), 1u);
    EXPECT_EQ(read.items()[0]->label(), "first");

    // An unset text of the or-empty kind reads as "" but stays unset for the store.
    read.setNickname(std::nullopt);
    EXPECT_EQ(read.nickname(), "");
    // The getter cannot show the difference between unset and empty, so the column is asked: null
    // here means that a store can write NULL instead of an empty text.
    EXPECT_TRUE(cls.valueForKey(read, "nickname").isNull());
}

// The columns of every stored record as the files and stored dictionaries already written have them.
TEST(RecordFields, StoredRecordsKeepTheirColumns) {
    // The lines are compared letter by letter, spellings such as learnningStage, praticeType and
    // gradeRankPersent included. Correcting one of them in a record renames the column, and rows
    // and dictionaries written under the old name would no longer match it. A new field needs its
    // entry here at the same position as in the record's list.
    const std::vector<std::pair<const ClassInfo*, std::string>> expected = {
        // clang-format off
        {&ZBAccount::cls(), "ZBAccount: userId Text, password Text, lastLoginTimestamp Text, isAllowRank Flag, isAllowSetAccountName Flag, roleType Integer, bindingStudentName Text, bindingStudentRollNo Text, bindingStudentTestTicket Collection, bindingStudentNumber Collection, accountName Text, bindingPhoneNumber Text, bindingEmail Text, avatar Text, nickname Text, gender Text, schoolId Text, schoolName Text, schoolRegionCode Text, learnningStage Text, examYear Text, scienceType Text, examSubject Collection, regionCode Text, regionName Text, cookieProperty Collection, weakKnowledgePointSubjects Collection"},
        {&ZBAccountPerferenceSetting::cls(), "ZBAccountPerferenceSetting: userId Text, userInputLoginName Text, userInputPassword Text, localNotifiactionSelectedRow Text, localNotificationHour Text, localNotificationMinute Text, localNotificationIsRing Text, hasShowRankAlert Text, userKeyValue Collection, examShowNotice Collection"},
        {&ZBRegion::cls(), "ZBRegion: code Text, name Text"},
        {&ZBSchool::cls(), "ZBSchool: schoolId Text, name Text, provinceName Text, cityName Text, regionCode Text"},
        {&ZBCollegeEntranceExamination::cls(), "ZBCollegeEntranceExamination: provinceCode Text, provinceName Text, scienceType Text"},
        {&ZBMineCollegeScoreGoal::cls(), "ZBMineCollegeScoreGoal: score Text, rank Real, type Integer"},
        {&ZBMineCollegeTargetCollege::cls(), "ZBMineCollegeTargetCollege: collegeId Text, name Text, badge Text, label Collection, percent Text, isTarget Flag"},
        {&ZBKnowledgePointModel::cls(), "ZBKnowledgePointModel: knowledgeId Text, subject Text, name Text, level Number, chance Number, score Number"},
        {&ZBTutorModel::cls(), "ZBTutorModel: tutorId Text, time Integer, subject Text, content Text, submitStatus Number, correctStatus Number, totalCount Number, rightCount Number, teacherId Text, teacherAvatar Text, teacherName Text, deadline Number, phase Integer"},
        {&ZBNotice::cls(), "ZBNotice: noticeId Text, version Text, title Text, type Text, url Text, timestamp Text, mode Text, data Text, isRead Flag"},
        {&ZBPracticeHistoryModel::cls(), "ZBPracticeHistoryModel: practiceId Text, timeStamp Integer, timeString Text, month Text, praticeType Integer, subject Text, totalNum Number, rightNum Number"},
        {&ZBPracticeModel::cls(), "ZBPracticeModel: practiceId Text, time Integer, subject Text, content Text, weakKnowledgeNumber Number, submitStatus Number, correctStatus Number, totalCount Number, rightCount Number, phase Integer"},
        {&ZBPracticeProblemAnswerItem::cls(), "ZBPracticeProblemAnswerItem: type Text, value Text"},
        {&ZBPracticeProblemAnswerModel::cls(), "ZBPracticeProblemAnswerModel: practiceId Text, problemId Text, answers ObjectArray, startTime Number, duration Number, score Number, answersTypesString Text, answersValuesString Text"},
        {&ZBQAExamInfoModel::cls(), "ZBQAExamInfoModel: examId Text, time Text, type Integer, subjectsArray ObjectArray, subject Text"},
        {&ZBQAQuestionModel::cls(), "ZBQAQuestionModel: examId Text, subject Text, paperId Text, questionId Text, name Text, score Number, realScore Number, isWrong Flag, picture Text, pictureArrString Text, answer Text, xbAnswer Text, xbAnswerArrString Text, myAnswer Text, myAnswerString Text, type Integer, knowledge Text, classNum Number, classScore Number, classManfen Number, gradeNum Number, gradeScore Number, gradeManfen Number, cellHeight Real, remarkString Text, remark2String Text, noteText Text, notePicsArrString Text"},
        {&ZBQASubjectsModel::cls(), "ZBQASubjectsModel: examId Text, subjectName Text, paperId Text, realScore Number, reportType Integer"},
        {&ZBQAAllReportModel::cls(), "ZBQAAllReportModel: examId Text, gradeMaxScore Number, classMaxScore Number, isShowClassAvg Number, isShowClassRank Number, isShowGradeAvg Number, isShowGradeRank Number, groupIndex Number, moveUpForTwentyScore Number, groupsStudentNumStr Text, sameGroupScoreStr Text, subjectsCompareGroupJudge Text, subjectsCompareMeJudge Text, totalScoreLevel Text, examJudge Text"},
        {&ZBQASingleReportDetailModel::cls(), "ZBQASingleReportDetailModel: paperId Text, questionType Text, score Number, realScore Number"},
        {&ZBQASingleReportModel::cls(), "ZBQASingleReportModel: paperId Text, simpleLostPoint Text, middleLostPoint Text, hardLostPoint Text, simpleLostNames Text, hardGetNames Text, lostPointAnalyticJudge Text"},
        {&ZBQASingleReportStatusModel::cls(), "ZBQASingleReportStatusModel: paperId Text, questionId Text, name Text, questionType Text, classNum Number, classScore Number, gradeNum Number, gradeScore Number, score Number, realScore Number"},
        {&ZBExamModel::cls(), "ZBExamModel: examId Text, time Text, type Integer, currentClassName Text, realScore Number, scoreRate Number, score Number, classRank Number, classRankChange Integer, classAvg Number, gradeRank Number, gradeRankChange Integer, gradeAvg Number, subjectScoreModels ObjectArray, compareClassAvg Number, compareGradeAvg Number, name Text, classStudentNum Number, gradeStudentNum Number, gradeRankPersent Number, scoreMedal Integer, progressMedal Integer, gradeDefeatPercent Number, classDefeatPercent Number, advantageSubject Text, disAdvantageSubject Text"},
        {&ZBOtherClassIndexModel::cls(), "ZBOtherClassIndexModel: examId Text, className Text, rank Number"},
        {&ZBScoreSimulation::cls(), "ZBScoreSimulation: realScore Number, classRank Number, gradeRank Number"},
        {&ZBSubjectScoreModel::cls(), "ZBSubjectScoreModel: examId Text, subject Text, time Text, score Number, realScore Number, classAvg Number, gradeAvg Number, classRank Number, gradeRank Number, classRankPersent Number, gradeRankPersent Number, compareClassAvg Number, compareGradeAvg Number, comparePreviousScore Text, classRankChange Integer, scoreMedal Integer, progressMedal Integer, visible Integer, paperId Text, classMaxScore Number, gradeMaxScore Number, classDefeatPercent Number, gradeDefeatPercent Number, classNum Number, gradeNum Number, commentNum Integer"},
        {&ZBQQGroup::cls(), "ZBQQGroup: groupNumber Text, groupKey Text"},
        {&ZBWQExamInfoModel::cls(), "ZBWQExamInfoModel: subjectName Text, name Text, wrongNum Number"},
        {&ZBWQQuestionModel::cls(), "ZBWQQuestionModel: subject Text, semesterName Text, questionId Text, examName Text, examTime Text, timestamp Integer, name Text, shortName Text, picture Text, pictureArrString Text, master Flag, xbAnswer Text, xbAnswerArrString Text, answer Text, myAnswer Text, myAnswerString Text, type Integer, cellImageHeight Real, score Number, realScore Number, classNum Number, classScore Number, classManfen Number, gradeNum Number, gradeScore Number, gradeManfen Number, noteText Text, notePicsArrString Text"},
        {&ZBWQSubjectsModel::cls(), "ZBWQSubjectsModel: subjectName Text, noReviewCount Number, wrongNum Number, showFlag Flag, isPractice Number"},
        // clang-format on
    };
    // An expectation and not an assertion, so one changed record does not hide the others, and a
    // failure prints both full lines. Order counts as well: swapping two fields of the same kind
    // keeps the set of columns but changes the line.
    for (const auto& [cls, line] : expected) EXPECT_EQ(columnsLine(*cls), line);
}

}  // namespace
