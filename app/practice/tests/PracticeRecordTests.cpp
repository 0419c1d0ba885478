// The practice records in the account database: answers through the store and back, rows written by the
// strings alone, one row per practice and problem, months by their newest record, and the record
// mappings.
#include <gtest/gtest.h>

#include <functional>

#include "AppTest.h"
#include "ZBDataBaseUtility.h"
#include "ZBPracticeHistoryModel.h"
#include "ZBPracticeModel.h"
#include "ZBPracticeProblemAnswerModel.h"
#include "ZBTutorModel.h"

namespace {

using Answer = ZBPracticeProblemAnswerModel;
using Items = std::vector<std::pair<std::string, std::string>>;

// Fixture for the record tests. SetUp opens the student's account database through
// ZBDataBaseUtility after the base set-up; a failed ASSERT there keeps the test body from running.
// The static helpers build records in memory only, so each test decides when and how a record is
// written.
class PracticeRecordTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(ZBDataBaseUtility::setUpDataBaseWithAccount(DemoAccounts::student.userId, false));
    }
    // Builds a record without saving it, so a test can still set its times or choose the write. An
    // empty item list gives a record with no answers.
    static std::shared_ptr<Answer> answer(const std::string& practiceId, const std::string& problemId,
                                          const Items& items) {
        auto record = std::make_shared<Answer>();
        record->setPracticeId(practiceId);
        record->setProblemId(problemId);
        std::vector<std::shared_ptr<ZBPracticeProblemAnswerItem>> answers;
        for (const auto& [type, value] : items) {
            auto item = std::make_shared<ZBPracticeProblemAnswerItem>();
            item->setType(type);
            item->setValue(value);
            answers.push_back(item);
        }
        record->setAnswers(answers);
        return record;
    }
    // Flattens a record to type and value pairs, so one comparison covers count, order and
    // content. An unset type or value reads as "", so unset and empty compare equal here.
    static Items itemsOf(const Answer& record) {
        Items items;
        for (const auto& item : record.answers())
            items.emplace_back(item->type().value_or(""), item->value().value_or(""));
        return items;
    }
    static std::shared_ptr<ZBPracticeHistoryModel> history(const std::string& id, long long timeStamp,
                                                           const std::string& month) {
        auto row = std::make_shared<ZBPracticeHistoryModel>();
        row->setPracticeId(id);
        row->setTimeStamp(timeStamp);
        row->setMonth(month);
        return row;
    }
};

TEST_F(PracticeRecordTest, AnswersComeBackFromTheStoreAsWritten) {
    struct Case {
        const char* what;
        Items items;
        const char* types;
        const char* values;
    };
    // The two strings are comma joins and cannot be split back once a value holds a comma: the
    // third case has 3 types, but its values string breaks into 5 pieces. Its items must still
    // come back as 3, so they have to be stored in some form besides the strings.
    const Case cases[] = {
        {"no items", {}, "", ""},
        {"two choices", {{"choice", "A"}, {"choice", "C"}}, "choice,choice", "A,C"},
        {"commas in text and URLs",
         {{"text", "x=1,y=2"},
          {"image", "https://h/a,b.png"},
          {"image", "assets-library://asset/asset.JPG?id=1&ext=JPG"}},
         "text,image,image",
         "x=1,y=2,https://h/a,b.png,assets-library://asset/asset.JPG?id=1&ext=JPG"},
        {"quotes, newlines and emoji",
         {{"text", "\"引号\"\n第二行 😀 '; drop table x; --"}},
         "text",
         "\"引号\"\n第二行 😀 '; drop table x; --"},
        {"an item without a type is kept whole but not in the strings",
         {{"", "x"}, {"choice", "B"}},
         "choice",
         "B"},
    };
    int problem = 0;
    for (const Case& c : cases) {
        // Cases share practice p1 and differ by problem id, "1" to "5", so no case replaces the
        // row of an earlier one.
        const std::string problemId = std::to_string(++problem);
        auto record = answer("p1", problemId, c.items);
        // A millisecond time beyond 32 bits: it must come back whole, last digits included.
        record->setStartTime(Value(1488700800123LL));
        record->setDuration(Value(4200));
        ASSERT_TRUE(record->save()) << c.what;
        EXPECT_EQ(record->answersTypesString(), c.types) << c.what;
        EXPECT_EQ(record->answersValuesString(), c.values) << c.what;
        std::shared_ptr<Answer> back;
        // Rows of earlier cases are still in the table, so the case's own row is picked out by its
        // problem id.
        for (const auto& row : Answer::answersOfPractice("p1"))
            if (row->problemId() == problemId) back = row;
        ASSERT_TRUE(back) << c.what;
        EXPECT_EQ(itemsOf(*back), c.items) << c.what;
        EXPECT_EQ(back->startTime(), Value(1488700800123LL));
        EXPECT_EQ(back->duration(), Value(4200));
    }
    EXPECT_TRUE(Answer::answersOfPractice("other").empty());
    // Pasted into a quoted condition, this id would make it true for the rows of p1. The empty
    // result shows that it is compared as plain text.
    EXPECT_TRUE(Answer::answersOfPractice("p1' or '1'='1").empty());
}

TEST_F(PracticeRecordTest, RowsWithOnlyTheStringsAreRebuiltFromThem) {
    struct Case {
        const char* types;
        const char* values;
        Items items;
    };
    // Types and values pair up by position, and the shorter list sets the number of items: 1 type
    // with 3 values and 2 types with 1 value both give one item.
    const Case cases[] = {
        {"", "", {}},
        {"choice,choice", "A,C", {{"choice", "A"}, {"choice", "C"}}},
        {"text", "a,b,c", {{"text", "a"}}},    // values beyond the types are dropped
        {"text,image", "a", {{"text", "a"}}},  // a type without a value makes no item
    };
    int problem = 0;
    for (const Case& c : cases) {
        const std::string problemId = std::to_string(++problem);
        // Plain SQL instead of save(), so the row holds the two strings and the ids and nothing
        // else that the items could be read from.
        ASSERT_TRUE(
            Answer::excuteUpdateWithSql("insert into ZBPracticeProblemAnswerModel (practiceId, problemId, "
                                        "answersTypesString, answersValuesString) "
                                        "values (?, ?, ?, ?)",
                                        {Value("old"), Value(problemId), Value(c.types), Value(c.values)}));
        auto rows = Answer::answersOfPractice("old");
        // The size check guards back() and shows that one row was added. Taking the last row as
        // the new one relies on answersOfPractice listing rows in the order they were added.
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(problem));
        EXPECT_EQ(itemsOf(*rows.back()), c.items) << c.types << " / " << c.values;
    }
}

TEST_F(PracticeRecordTest, OneRowPerPracticeAndProblem) {
    ASSERT_TRUE(answer("p1", "7", {{"choice", "A"}})->save());
    ASSERT_TRUE(answer("p1", "7", {{"choice", "B"}})->save());
    // The same problem id under another practice gets its own row, so the key is the pair: 3 saves
    // leave 2 rows.
    ASSERT_TRUE(answer("p2", "7", {{"choice", "C"}})->save());
    auto rows = Answer::answersOfPractice("p1");
    ASSERT_EQ(rows.size(), 1u);
    // The brackets round the list are needed: the macro would otherwise split its arguments at the
    // comma inside the braces.
    EXPECT_EQ(itemsOf(*rows[0]), (Items{{"choice", "B"}}));
    EXPECT_EQ(Answer::count(), 2);

    auto practice = std::make_shared<ZBPracticeModel>();
    practice->setPracticeId("p1");
    practice->setContent("first");
    ASSERT_TRUE(practice->insertOrReplace());
    practice->setContent("second");
    ASSERT_TRUE(practice->insertOrReplace());
    EXPECT_EQ(ZBPracticeModel::count(), 1);
    EXPECT_EQ(ZBPracticeModel::listAllObjects()[0]->content(), "second");
    // Two separate objects with one practice id and different times: the id alone decides that the
    // second replaces the first.
    ASSERT_TRUE(history("p1", 1, "3月")->insertOrReplace());
    ASSERT_TRUE(history("p1", 2, "3月")->insertOrReplace());
    EXPECT_EQ(ZBPracticeHistoryModel::count(), 1);
}

TEST_F(PracticeRecordTest, MonthsAreOrderedByTheirNewestRecord) {
    // With no records the result is unset, not an empty list, so callers must test it before they
    // index.
    EXPECT_FALSE(ZBPracticeHistoryModel::listAllByMonth());
    // March holds the newest record (2017) and the oldest (2016); February lies between.
    ZBPracticeHistoryModel::saveModalObjectsInArray(
        {history("m17", 1488700800000, "3月"), history("f17", 1487559600000, "2月"),
         history("m16", 1457164800000, "3月"), history("f17b", 1487000000000, "2月")});
    // March leads by its newest time, 1488700800000, against 1487559600000 for February. Sorting
    // by the oldest would turn the months round, as 1457164800000 in March lies before
    // 1487000000000 in February.
    auto months = ZBPracticeHistoryModel::listAllByMonth();
    ASSERT_TRUE(months);
    ASSERT_EQ(months->size(), 2u);
    ASSERT_EQ((*months)[0].size(), 2u);
    EXPECT_EQ((*months)[0][0]->practiceId(), "m17");  // one month key for both years, newest first
    EXPECT_EQ((*months)[0][1]->practiceId(), "m16");
    EXPECT_EQ((*months)[1][0]->practiceId(), "f17");
    EXPECT_EQ((*months)[1][1]->practiceId(), "f17b");
}

TEST_F(PracticeRecordTest, AMonthListRecordWrittenBackUpdatesItsOwnRow) {
    // Each way of writing a record by its row: the month list's record must name its row, or the write
    // adds a row (or, with the unique practice id, changes nothing).
    struct Case {
        const char* how;
        std::function<bool(const std::shared_ptr<ZBPracticeHistoryModel>&)> write;
    };
    const Case cases[] = {
        {"batch save",
         [](const auto& row) {
             // This call is reported as true whatever it did, so for the batch save only the
             // checks on the stored rows below count.
             ZBPracticeHistoryModel::saveModelObjectsInArray({row});
             return true;
         }},
        {"update", [](const auto& row) { return row->update(); }},
        {"update of one property",
         [](const auto& row) { return row->updateProperty("subject", Value("物理")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The three ids are used again in each pass, so the rows of the last pass, with their
        // subject already set, must go first.
        ASSERT_TRUE(ZBPracticeHistoryModel::removeAll());
        ZBPracticeHistoryModel::saveModalObjectsInArray(
            {history("a", 2000, "3月"), history("b", 1000, "3月"), history("c", 500, "2月")});
        auto months = ZBPracticeHistoryModel::listAllByMonth();
        ASSERT_TRUE(months);
        ASSERT_EQ((*months)[0].size(), 2u);
        // Second in March because 1000 is older than 2000. Taking a record that is not the first
        // of its month shows that each one names its own row.
        auto row = (*months)[0][1];
        ASSERT_EQ(row->practiceId(), "b");
        EXPECT_NE(row->Id(), 0);
        // The batch save and update() take the subject from the record; updateProperty is handed
        // the same value as an argument.
        row->setSubject("物理");
        ASSERT_TRUE(c.write(row));
        EXPECT_EQ(ZBPracticeHistoryModel::count(), 3);
        auto stored = ZBPracticeHistoryModel::findObjectsByProperty("practiceId", Value("b"));
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0]->subject(), "物理");
        // Still 3 rows and the same row id: the write changed the row in place and did not add or
        // replace one.
        EXPECT_EQ(stored[0]->Id(), row->Id());
    }
}

TEST_F(PracticeRecordTest, RecordsMapTheSubjectCodeAndStartNew) {
    struct Case {
        Value code;
        const char* subject;
    };
    // Numbers and digits in a string are both read as codes. A missing code, a word or an array
    // gives 全部, while a number with no subject of its own, such as 99, gives 其他.
    const Case cases[] = {{Value(5), "化学"},     {Value("2"), "数学"},        {Value(), "全部"},
                          {Value("abc"), "全部"}, {Value::array({5}), "全部"}, {Value(99), "其他"}};
    for (const Case& c : cases) {
        ValueDictionary object{{"practiceId", Value("p")}};
        // For the null case the key is left out altogether, so what is tested is a missing
        // subject.
        if (!c.code.isNull()) object["subject"] = c.code;
        auto practice = ZBPracticeModel::initWithDictionary(object);
        EXPECT_EQ(practice->subject(), c.subject) << c.code.toJSON();
        EXPECT_EQ(practice->phase(), ZBPracticeModel::PhaseNew);
        // The same dictionary serves both models: a tutoring also takes its id from "practiceId".
        auto tutor = ZBTutorModel::initWithDictionary(object);
        EXPECT_EQ(tutor->subject(), c.subject) << c.code.toJSON();
        EXPECT_EQ(tutor->tutorId(), "p");
        EXPECT_EQ(tutor->phase(), ZBTutorModel::PhaseNew);
    }
    // Here the problem id comes from the key "id", not "problemId".
    auto answerRecord = Answer::initWithDictionary({{"id", Value("42")}});
    EXPECT_EQ(answerRecord->problemId(), "42");
}

}  // namespace
