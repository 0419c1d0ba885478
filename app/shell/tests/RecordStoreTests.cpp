// The model-to-table store over the app's records on a temporary file: writes, reads, counts, orders,
// batches, hostile input and classes without a database.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DatabaseFileReaders.h"
#include "ZBExamModel.h"
#include "ZBMineCollegeTargetCollege.h"
#include "ZBNotice.h"
#include "ZBSubjectScoreModel.h"

namespace {

// Builds a record in memory only; the caller decides how it is saved. Fields other than these
// three keep their start values, which later tests use to look for NULL columns. The score is
// passed as a Value, so an integer and a real stay distinct.
std::shared_ptr<ZBExamModel> exam(const std::string& examId, long long type, const Value& realScore) {
    auto record = ZBExamModel::object();
    record->setExamId(examId);
    record->setType(type);
    record->setRealScore(realScore);
    return record;
}

// GoogleTest builds a new fixture for each test, so each one gets its own container, its own file
// and empty tables, and can count rows and Ids from the start.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = container_.documentsFile("store.sqlite");
        // Registration ties the four classes to this file and has to come before any store call: a
        // class that is not registered answers with defaults, as StoreWithoutDatabase shows.
        ZBDatabaseManager::sharedManager().registerClasses(
            {"ZBExamModel", "ZBSubjectScoreModel", "ZBNotice", "ZBMineCollegeTargetCollege"}, path_);
        // The tests on replacing and colliding rows rest on this index: it makes a second row with
        // the same examId a conflict. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(ZBExamModel::addUniqueIndex("ZBExamModelIndex", {"examId"}));
    }
    // The manager is shared by the whole process and outlives the fixture, so the file is
    // disconnected while the container still exists. StoreWithoutDatabase relies on finding
    // ZBExamModel without a database.
    void TearDown() override { ZBDatabaseManager::sharedManager().disConnectDatabase(path_); }

    TemporaryContainer container_;
    std::string path_;
};

TEST_F(StoreTest, TableHasIdAndOneUntypedColumnPerPropertyInDeclarationOrder) {
    std::vector<std::string> expected = {"Id"};
    // allColumbs leaves out Id, which is why Id is put in front by hand. The table thus has 27
    // columns for the 26 properties checked below.
    for (const auto& name : ZBExamModel::allColumbs()) expected.push_back(name);
    EXPECT_EQ(columnsOf(path_, "ZBExamModel"), expected);
    EXPECT_EQ(ZBExamModel::allColumbs().front(), "examId");
    EXPECT_EQ(ZBExamModel::allColumbs().back(), "disAdvantageSubject");
    EXPECT_EQ(ZBExamModel::allColumbs().size(), 26u);
}

TEST_F(StoreTest, EveryKindReadsBackAsWritten) {
    auto score = ZBSubjectScoreModel::object();
    score->setSubject("数学");
    score->setRealScore(Value(118.5));
    auto record = exam("e1", 3, Value(586));
    // Quotes and characters outside ASCII would show a name that was pasted into the statement or
    // cut by a wrong length.
    record->setName("期中 \"联考\"");
    record->setSubjectScoreModels({score});
    record->setClassRankChange(-2);
    auto college = ZBMineCollegeTargetCollege::object();
    college->setLabel(Value::array({"985", "211"}));
    college->setIsTarget(true);
    ASSERT_TRUE(record->insertOrReplace());
    ASSERT_TRUE(college->insertOrReplace());

    // Saving has written the new row's Id into the record, and that Id finds the row again. The
    // checks look at a separate object, so they tell what was stored and not what was still in
    // memory.
    auto read = ZBExamModel::objectWithId(record->Id());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->examId(), "e1");
    EXPECT_EQ(read->name(), "期中 \"联考\"");
    EXPECT_EQ(read->type(), 3);
    EXPECT_EQ(read->classRankChange(), -2);
    EXPECT_EQ(read->realScore(), Value(586));
    // Checks the type besides the value: 586 went in as an integer and must not come back as a
    // real.
    EXPECT_TRUE(read->realScore().isInteger());
    EXPECT_FALSE(read->time().has_value());  // unset text is stored as NULL and stays unset
    EXPECT_TRUE(read->classAvg().isNull());
    ASSERT_EQ(read->subjectScoreModels().size(), 1u);
    EXPECT_EQ(read->subjectScoreModels()[0]->subject(), "数学");
    EXPECT_EQ(read->subjectScoreModels()[0]->realScore(), Value(118.5));

    auto readCollege = ZBMineCollegeTargetCollege::listAllObjects();
    ASSERT_EQ(readCollege.size(), 1u);
    EXPECT_EQ(readCollege[0]->label(), Value::array({"985", "211"}));
    EXPECT_TRUE(readCollege[0]->isTarget());
    // Collections are stored as JSON text.
    EXPECT_EQ(
        ZBMineCollegeTargetCollege::excuteQueryWithSql("select label from ZBMineCollegeTargetCollege")[0].at(
            "label"),
        Value("[\"985\",\"211\"]"));
}

TEST_F(StoreTest, InsertOrReplaceKeepsOneRowPerUniqueKeyWithANewId) {
    auto first = exam("e1", 1, Value(500));
    ASSERT_TRUE(first->insertOrReplace());
    const long long firstId = first->Id();
    auto second = exam("e1", 2, Value(510));
    ASSERT_TRUE(second->insertOrReplace());
    // The earlier row is not updated in place: it goes and a new one comes with a higher Id. The
    // first record still carries firstId, which no longer names a row, so Ids held from before a
    // replace must not be reused.
    EXPECT_GT(second->Id(), firstId);
    EXPECT_EQ(ZBExamModel::count(), 1);
    EXPECT_EQ(ZBExamModel::listAllObjects()[0]->realScore(), Value(510));

    // A table without a unique index gains a row at every save.
    auto college = ZBMineCollegeTargetCollege::object();
    college->setCollegeId("c1");
    ASSERT_TRUE(college->insertOrReplace());
    // The same object is saved twice and gives two rows, so insertOrReplace does not look for the
    // row by the record's Id. Only a conflict on a unique index makes it replace.
    ASSERT_TRUE(college->insertOrReplace());
    EXPECT_EQ(ZBMineCollegeTargetCollege::count(), 2);
}

TEST_F(StoreTest, OperationsOnRows) {
    // A case runs one operation on four seeded rows, then compares the row count and runs its own
    // check. The check is empty where the count alone is enough.
    struct Case {
        const char* name;
        std::function<void()> run;
        long expectedCount;
        std::function<void()> check;
    };
    // Clears the table first, so no case sees what another left. It leaves e1 to e4 with types 1
    // to 4 and scores 100 to 400, which is where the expected counts come from: 5 after one
    // insert, 3 after one removal.
    auto seed = [] {
        ZBExamModel::removeAll();
        for (int i = 1; i <= 4; ++i)
            ASSERT_TRUE(exam("e" + std::to_string(i), i, Value(100 * i))->insertOrReplace());
    };
    const std::vector<Case> cases = {
        {"insert", [] { ASSERT_TRUE(exam("e9", 9, Value(1))->insert()); }, 5, [] {}},
        {"update",
         [] {
             auto record = ZBExamModel::findObjectsByProperty("examId", Value("e2"))[0];
             record->setName("renamed");
             ASSERT_TRUE(record->update());
         },
         4,
         [] { EXPECT_EQ(ZBExamModel::findObjectsByProperty("examId", Value("e2"))[0]->name(), "renamed"); }},
        {"updateProperty",
         [] {
             // The check fetches the record again, so it sees the type in the row and not a value
             // set on this object.
             ASSERT_TRUE(ZBExamModel::findObjectsByProperty("examId", Value("e3"))[0]->updateProperty(
                 "type", Value(6)));
         },
         4, [] { EXPECT_EQ(ZBExamModel::findObjectsByProperty("examId", Value("e3"))[0]->type(), 6); }},
        {"updateValuesForProprtiesWithDictionary",
         [] {
             auto record = ZBExamModel::findObjectsByProperty("examId", Value("e1"))[0];
             ASSERT_TRUE(record->updateValuesForProprtiesWithDictionary(
                 {{"name", Value("n")}, {"score", Value(750)}}));
         },
         4,
         [] {
             auto record = ZBExamModel::findObjectsByProperty("examId", Value("e1"))[0];
             EXPECT_EQ(record->name(), "n");
             EXPECT_EQ(record->score(), Value(750));
         }},
        {"remove",
         [] { ASSERT_TRUE(ZBExamModel::findObjectsByProperty("examId", Value("e4"))[0]->remove()); }, 3,
         [] { EXPECT_TRUE(ZBExamModel::findObjectsByProperty("examId", Value("e4")).empty()); }},
        {"removeObjectWithId", [] { ASSERT_TRUE(ZBExamModel::removeObjectWithId(ZBExamModel::maxId())); }, 3,
         [] {}},
        {"removeObjectsWithProperty",
         [] { ASSERT_TRUE(ZBExamModel::removeObjectsWithProperty("type", Value(2))); }, 3, [] {}},
        {"removeAll resets the sequence",
         [] {
             // The seed has already used Ids in this table, so a new record gets Id 1 only if the
             // removal also resets the counter.
             ASSERT_TRUE(ZBExamModel::removeAll());
             auto record = exam("new", 1, Value(1));
             ASSERT_TRUE(record->insertOrReplace());
             EXPECT_EQ(record->Id(), 1);
         },
         1, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        // A failed assertion inside a case leaves only its lambda. The count and the check below
        // still run, and the trace names the case.
        c.run();
        EXPECT_EQ(ZBExamModel::count(), c.expectedCount);
        c.check();
    }
}

TEST_F(StoreTest, CountsFindsAndOrders) {
    // Saved in the order e3, e1, e4, e2, so neither insertion nor Id order can pass for score
    // order. The type is the remainder by 2: e1 and e3 get 1, e2 and e4 get 0.
    for (int i : {3, 1, 4, 2})
        ASSERT_TRUE(exam("e" + std::to_string(i), i % 2, Value(100 * i))->insertOrReplace());
    auto ids = [](const ZBExamModel::List& list) {
        std::vector<std::string> result;
        for (const auto& record : list) result.push_back(record->examId().value_or(""));
        return result;
    };
    // Of the two rows with type 1, e1 scores exactly 100 and fails the strict comparison, so only
    // e3 with 300 counts.
    EXPECT_EQ(ZBExamModel::countWithCriteria("where type = ? and realScore > ?", {Value(1), Value(100)}), 1);
    EXPECT_EQ(ZBExamModel::countOfProperty("name"), 0);  // count(column) skips NULLs
    EXPECT_EQ(ZBExamModel::max("realScore"), 400);
    // Without an order the sequence of the rows is not promised, so only their number is checked.
    EXPECT_EQ(ids(ZBExamModel::findObjectsByProperty("type", Value(0))).size(), 2u);
    EXPECT_EQ(ids(ZBExamModel::findObjectsByProperty("type", Value(0), "realScore desc")),
              (std::vector<std::string>{"e4", "e2"}));
    EXPECT_EQ(ids(ZBExamModel::findObjectsByProperty("type", Value(0), "")).size(), 2u);
    EXPECT_EQ(ids(ZBExamModel::listAllObjectsOrderby("realScore")),
              (std::vector<std::string>{"e1", "e2", "e3", "e4"}));
    EXPECT_EQ(ids(ZBExamModel::listAllObjectsDescOrderby("realScore")),
              (std::vector<std::string>{"e4", "e3", "e2", "e1"}));
    // The arguments are the rows to skip and the rows to take: by rising score, skipping e1 and
    // taking two gives e2 and e3. Asking for more than there are, as in the next check, returns
    // what exists.
    EXPECT_EQ(ids(ZBExamModel::listAllObjectsFrom(1, 2, "realScore asc")),
              (std::vector<std::string>{"e2", "e3"}));
    EXPECT_EQ(ZBExamModel::listAllIdsFrom(0, 10).size(), 4u);
    // An unknown column gives an empty list, neither unsorted rows nor an exception, so an empty
    // answer does not prove an empty table.
    EXPECT_TRUE(ZBExamModel::listAllObjectsDescOrderby("noSuchColumn").empty());
}

TEST_F(StoreTest, RawQueriesAnswerRowsAndCriteriaQueriesAnswerRecords) {
    ASSERT_TRUE(exam("e1", 1, Value(90))->insertOrReplace());
    ASSERT_TRUE(exam("e2", 1, Value(10))->insertOrReplace());
    auto rows = ZBExamModel::excuteQueryWithSql(
        "select sum(realScore), examId from ZBExamModel where type = ?", {Value(1)});
    ASSERT_EQ(rows.size(), 1u);
    // A computed column is found under the text of its expression as written in the query. The sum
    // is 90 + 10 = 100.
    EXPECT_EQ(rows[0].at("sum(realScore)"), Value(100));
    auto records =
        ZBExamModel::excuteQueryWithCriteria("where realScore < ? order by realScore", {Value(50)});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->examId(), "e2");
    EXPECT_TRUE(ZBExamModel::excuteUpdateWithSql("update ZBExamModel set name = ? where examId = ?",
                                                 {Value("x"), Value("e1")}));
    EXPECT_FALSE(ZBExamModel::excuteUpdateWithSql("update nothing here"));
}

TEST_F(StoreTest, BatchesRunInOneTransactionAndReplaceRowsWithAnId) {
    ZBExamModel::List batch;
    for (int i = 0; i < 50; ++i) batch.push_back(exam("b" + std::to_string(i), 1, Value(i)));
    ZBExamModel::saveModelObjectsInArray(batch);
    EXPECT_EQ(ZBExamModel::count(), 50);
    // The batch holds shared pointers, so the Ids given to the rows show up in the caller's own
    // records, here 1 to 50 in list order.
    EXPECT_EQ(batch.front()->Id(), 1);
    EXPECT_EQ(batch.back()->Id(), 50);

    batch[0]->setName("changed");  // Id set: replaces its own row
    ZBExamModel::saveModelObjectsInArray({batch[0]}, false);
    EXPECT_EQ(ZBExamModel::count(), 50);
    EXPECT_EQ(ZBExamModel::objectWithId(1)->name(), "changed");

    // A transaction block that asks for a roll-back leaves nothing behind.
    ZBExamModel::inTransaction([](SQLiteDatabase& db, bool& rollback) {
        db.executeUpdate("delete from ZBExamModel");
        rollback = true;
    });
    EXPECT_EQ(ZBExamModel::count(), 50);
}

TEST_F(StoreTest, AFailedWriteLeavesTheIdUnchanged) {
    ASSERT_TRUE(exam("dup", 1, Value(1))->insertOrReplace());
    ASSERT_TRUE(exam("other", 1, Value(1))->insertOrReplace());
    auto duplicate = exam("dup", 1, Value(2));
    duplicate->setId(0);
    EXPECT_FALSE(duplicate->insert());  // plain insert collides with the unique index
    EXPECT_EQ(duplicate->Id(), 0);

    // One record collides with the stored row and the other does not. The batch inserts records
    // without an Id instead of replacing by examId, and one failure does not undo the rest: the
    // first keeps Id 0, the second gets a real one.
    ZBExamModel::List batch = {exam("dup", 1, Value(3)), exam("fresh", 1, Value(4))};
    ZBExamModel::saveModelObjectsInArray(batch);
    EXPECT_EQ(batch[0]->Id(), 0);
    EXPECT_NE(batch[1]->Id(), 0);
}

TEST_F(StoreTest, HostileTextChangesNothing) {
    ASSERT_TRUE(exam("e1", 1, Value(1))->insertOrReplace());
    ASSERT_TRUE(exam("e2", 1, Value(2))->insertOrReplace());
    auto score = ZBSubjectScoreModel::object();
    // Pasted into a statement, the quote would end the literal and the rest would be a condition
    // true for every row.
    score->setSubject("x' OR '1'='1");
    score->setExamId("e1");
    ASSERT_TRUE(score->insertOrReplace());

    // The value is stored and matched as the plain text it is.
    EXPECT_EQ(ZBSubjectScoreModel::findObjectsByProperty("subject", Value("x' OR '1'='1")).size(), 1u);
    EXPECT_TRUE(ZBExamModel::findObjectsByProperty("examId", Value("x' OR '1'='1")).empty());
    // True means that the statement ran, not that a row went: nothing matches, and the count after
    // it is still 2.
    EXPECT_TRUE(ZBExamModel::removeObjectsWithProperty("examId", Value("x' OR '1'='1")));
    EXPECT_EQ(ZBExamModel::count(), 2);

    // SQL parameters can stand for values but not for column names or order terms, so such text
    // has to be refused before it reaches a statement. The calls below answer with empty lists,
    // false or 0.
    const std::string drop = "Id; DROP TABLE ZBExamModel";
    EXPECT_TRUE(ZBExamModel::listAllObjectsOrderby(drop).empty());
    EXPECT_TRUE(ZBExamModel::listAllObjectsDescOrderby(drop).empty());
    EXPECT_TRUE(ZBExamModel::findObjectsByProperty("type", Value(1), drop).empty());
    EXPECT_TRUE(ZBExamModel::listAllIdsFrom(0, 5, drop).empty());
    auto record = ZBExamModel::listAllObjects()[0];
    EXPECT_FALSE(record->updateProperty("name = 'x', type", Value(1)));
    // One key is a real column and the other is not. The whole update is refused, and the check
    // further down that name is still unset proves that no part of it was written.
    EXPECT_FALSE(
        record->updateValuesForProprtiesWithDictionary({{"name", Value("ok")}, {"type=1 --", Value(2)}}));
    EXPECT_FALSE(ZBExamModel::removeObjectsWithProperty("1=1 or examId", Value("e1")));
    EXPECT_EQ(ZBExamModel::countOfProperty("*) from sqlite_master --"), 0);
    EXPECT_FALSE(ZBExamModel::addColumb("x; DROP TABLE ZBExamModel"));
    EXPECT_FALSE(ZBExamModel::dropIndex("ZBExamModelIndex; DROP TABLE ZBExamModel"));
    EXPECT_FALSE(ZBExamModel::addUniqueIndex("i", {"examId`) ; DROP TABLE ZBExamModel --"}));

    EXPECT_EQ(ZBExamModel::count(), 2);
    EXPECT_FALSE(ZBExamModel::objectWithId(record->Id())->name().has_value());
    EXPECT_EQ(namesOf(path_, "table").count("ZBExamModel"), 1u);
    // The set holds exactly the fixture's index, so neither the drop nor the attempt to add an
    // index named i took effect.
    EXPECT_EQ(namesOf(path_, "index"), (std::set<std::string>{"ZBExamModelIndex"}));
}

TEST_F(StoreTest, NestedUseOfTheQueueIsRefusedNotDeadLocked) {
    ASSERT_TRUE(exam("e1", 1, Value(1))->insertOrReplace());
    // Starts at -1 so that the 0 expected later must have come from the nested call and cannot be
    // a leftover.
    long nestedCount = -1;
    bool ran = false;
    ZBExamModel::inDatabase([&](SQLiteDatabase&) {
        ran = true;
        // The outer block holds the queue, and waiting for it here would never end. The call gives
        // the default 0 although a row exists, so a count taken inside a block says nothing about
        // the table.
        nestedCount = ZBExamModel::count();
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(nestedCount, 0);
    EXPECT_EQ(ZBExamModel::count(), 1);
}

TEST_F(StoreTest, OperationsFromManyThreadsAreSerialised) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            // The ids run from t0-0 to t3-24 and are all different, so the unique index replaces
            // none of them. 4 threads with 25 records make 100 rows, and a lost write would show
            // as a smaller count.
            for (int i = 0; i < 25; ++i)
                exam("t" + std::to_string(t) + "-" + std::to_string(i), t, Value(i))->insertOrReplace();
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(ZBExamModel::count(), 100);
}

TEST(StoreWithoutDatabase, AnUnregisteredClassAnswersDefaultsAndTouchesNoFile) {
    TemporaryContainer container;
    auto exam = ZBExamModel::object();
    exam->setExamId("E1");
    EXPECT_FALSE(exam->insertOrReplace());
    EXPECT_FALSE(exam->insert());
    EXPECT_EQ(exam->Id(), 0);
    EXPECT_FALSE(exam->update());
    EXPECT_FALSE(exam->remove());
    EXPECT_EQ(ZBExamModel::count(), 0);
    EXPECT_EQ(ZBExamModel::maxId(), 0);
    EXPECT_EQ(ZBExamModel::userVersion(), 0);
    EXPECT_FALSE(ZBExamModel::objectWithId(1));
    EXPECT_TRUE(ZBExamModel::listAllObjects().empty());
    EXPECT_TRUE(ZBExamModel::listAllObjectsOrderby("examId").empty());
    EXPECT_TRUE(ZBExamModel::excuteQueryWithSql("select 1").empty());
    EXPECT_FALSE(ZBExamModel::excuteUpdateWithSql("create table t(a)"));
    EXPECT_FALSE(ZBExamModel::removeAll());
    bool ran = false;
    // Without a database the block is not run at all, so code that sets results inside one has to
    // allow for them staying untouched.
    ZBExamModel::inDatabase([&](SQLiteDatabase&) { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(NSFileManager::defaultManager().contentsOfDirectoryAtPath(container.documents()).empty());
}

TEST(StoreRecords, DictionariesFillKnownKeysAndNullUnsets) {
    auto record = ZBExamModel::initWithDictionary({{"examId", Value("e1")},
                                                   {"type", Value(2)},
                                                   {"unknownKey", Value("x")},
                                                   {"name", Value()},
                                                   {"Id", Value(7)}});
    EXPECT_EQ(record->examId(), "e1");
    EXPECT_EQ(record->type(), 2);
    EXPECT_FALSE(record->name().has_value());
    EXPECT_EQ(record->Id(), 7);
    // A null set by key unsets the property, unlike a row's NULL in initWithProperties below,
    // which is skipped.
    record->setValue(Value(), "examId");
    EXPECT_FALSE(record->examId().has_value());
    const ValueDictionary json = record->toJson();
    // One entry per column, with unset ones present as null, so at() on a known key does not
    // throw.
    EXPECT_EQ(json.size(), 26u);
    EXPECT_TRUE(json.at("examId").isNull());
    EXPECT_EQ(json.at("type"), Value(2));

    // A row's NULL column keeps the property as it was; unknown columns are ignored.
    auto filled =
        ZBExamModel::initWithProperties({{"examId", Value()}, {"Id", Value(3)}, {"other", Value(1)}});
    EXPECT_EQ(filled->Id(), 3);
    EXPECT_FALSE(filled->examId().has_value());
}

}  // namespace
