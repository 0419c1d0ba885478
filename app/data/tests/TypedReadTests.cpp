// The store's typed read (cells straight into members) against the general mapping (row dictionaries of
// Values set by name) on the same rows, its typed write (members bound by position) against the general
// write (Values bound by name) of the same records, and the database's statement cache across failures,
// schema changes, nested use and closing.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "DatabaseFileReaders.h"
#include "SQLiteDatabase.h"
#include "ZBModel.h"

namespace {

// A record with one property of every kind (and a nested list), stored in its own table.
class TypedReadItem : public ZBModelClass<TypedReadItem> {
public:
    // The names given to the builder are the ones used elsewhere in this file: the keys of
    // setValue and storedValues, and the columns in the SQL texts. Renaming a property here means
    // changing those texts too. The info is a function-local static, so it is built at the first
    // call, whichever initializer or test makes it.
    static const ClassInfo& staticClassInfo() {
        static const ClassInfo info =
            ClassBuilder<TypedReadItem>("TypedReadItem", &ZBModel::staticClassInfo())
                .text("label", &TypedReadItem::label_)
                .number("amount", &TypedReadItem::amount_)
                .integer("count", &TypedReadItem::count_)
                .flag("done", &TypedReadItem::done_)
                .real("ratio", &TypedReadItem::ratio_)
                .collection("extras", &TypedReadItem::extras_)
                .build();
        return info;
    }
    const std::optional<std::string>& label() const { return label_; }
    long long count() const { return count_; }

private:
    // Optional, so that a label never set can be told from an empty text.
    std::optional<std::string> label_;
    // Held as a Value rather than a plain number, so the tests can put text, a flag, data or a
    // collection in it and check that its kind survives reading and writing.
    Value amount_;
    // The defaults of count, done and ratio matter to the tests: a column that is missing from the
    // table or left out of the query must leave them as they are here.
    long long count_ = 0;
    bool done_ = false;
    double ratio_ = 0;
    // The nested value of the record. The tests fill it with lists and dictionaries, but also with
    // a bare real, plain text and data.
    Value extras_;
};

// A record whose one collection holds other records, so that both the read and the write are also
// tried on a list of typed objects and not just on loose Values.
class TypedReadList : public ZBModelClass<TypedReadList> {
public:
    static const ClassInfo& staticClassInfo() {
        static const ClassInfo info =
            ClassBuilder<TypedReadList>("TypedReadList", &ZBModel::staticClassInfo())
                .text("title", &TypedReadList::title_)
                .objects<TypedReadItem>("items", &TypedReadList::items_)
                .build();
        return info;
    }

private:
    std::optional<std::string> title_;
    std::vector<std::shared_ptr<TypedReadItem>> items_;
};

// SetUp names the classes by text alone, so they are registered here, during static
// initialization. Calling staticClassInfo() instead of reading a global keeps this independent of
// the order in which globals are made.
const ClassRegistration itemRegistration(TypedReadItem::staticClassInfo());
const ClassRegistration listRegistration(TypedReadList::staticClassInfo());

// Every kind of cell SQLite hands over, as SQL literals; each row puts one of them into every column.
const std::vector<std::string> kCells = {"NULL",
                                         "0",
                                         "7",
                                         "-3",
                                         "9223372036854775807",
                                         "2.5",
                                         "-0.125",
                                         "1e300",
                                         "''",
                                         "'text'",
                                         "'12abc'",
                                         "' 42'",
                                         "'yes'",
                                         "'3.75'",
                                         "'true'",
                                         "'[1,2]'",
                                         "'{\"a\":1}'",
                                         "'[{\"label\":\"x\",\"count\":2}]'",
                                         "x'00ff10'",
                                         "'期中'"};

// Equality of two records' stored values, reals compared bit for bit via their text.
void expectSameRecord(const ModelObject& typed, const ModelObject& general, const std::string& context) {
    EXPECT_EQ(typed.Id(), general.Id()) << context;
    // The sizes are compared first and then each name of one side is looked up in the other with
    // at(), which throws for a missing name. Together the two checks mean that both records have
    // the same set of properties. The ASSERT leaves just this helper; the calling test goes on.
    const ValueDictionary a = typed.storedValues(), b = general.storedValues();
    ASSERT_EQ(a.size(), b.size()) << context;
    for (const auto& [name, value] : a) {
        EXPECT_EQ(value.toJSON(), b.at(name).toJSON()) << context << " property " << name;
        // The JSON text alone might not tell two kinds of value apart, so the kind is checked as
        // well.
        EXPECT_EQ(value.type(), b.at(name).type()) << context << " property " << name;
    }
}

// Reads every row of `sql` both ways and compares them; answers how many rows there were.
template <class Record>
int compareBothWays(SQLiteDatabase& db, const std::string& sql) {
    auto rows = db.executeQuery(sql);
    // An EXPECT, since gtest's ASSERT macros return without a value and this function answers an
    // int. A failed query is reported here, the loop is skipped, and the caller's comparison with
    // the expected count fails too.
    EXPECT_TRUE(rows) << db.lastErrorMessage();
    int count = 0;
    while (rows && rows->next()) {
        // Both records are made anew for each row. A NULL cell leaves a member untouched, so a
        // reused record would carry the previous row's value into this one.
        Record typed, general;
        // Neither call moves the row set on, so both ways read the same current row: the first
        // takes the cells directly, the second goes through a dictionary of Values.
        typed.fillFromRow(*rows);
        general.setValuesForKeysWithProperties(rows->resultDictionary());
        expectSameRecord(typed, general, sql + " row " + std::to_string(count));
        ++count;
    }
    // Callers compare this with the number of rows they expect. Without it, a query that answered
    // no rows would pass with nothing compared.
    return count;
}

class TypedReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = container_.documentsFile("typed.sqlite");
        // The tests insert into the two tables without creating them first, so the classes are
        // registered for this path before a test body runs.
        ZBDatabaseManager::sharedManager().registerClasses({"TypedReadItem", "TypedReadList"}, path_);
        queue_ = ZBDatabaseManager::sharedManager().connectionWithDatabasePath(path_);
        ASSERT_TRUE(queue_);
    }
    // The manager is shared by the whole process, so the connection to this test's file is given
    // up here, while the container member still exists. gtest runs this even when the ASSERT in
    // SetUp failed.
    void TearDown() override { ZBDatabaseManager::sharedManager().disConnectDatabase(path_); }

    // Declared first and therefore destroyed last, after the queue that works on a file inside it.
    TemporaryContainer container_;
    std::string path_;
    std::shared_ptr<SQLiteDatabaseQueue> queue_;
};

TEST_F(TypedReadTest, EveryCellKindFillsEveryPropertyKindAsTheGeneralMappingDoes) {
    queue_->inDatabase([&](SQLiteDatabase& db) {
        // A column the class lacks rides along and must be skipped by both.
        ASSERT_TRUE(db.executeUpdate("alter table TypedReadItem add column unknown"));
        // The cell is pasted into the SQL rather than bound, because SQLite's parser gives each
        // literal its kind: 7 becomes an integer, '7' would be text, x'00ff10' a blob. Each of the
        // 20 entries makes one row in each table, with the same cell in all the named columns, so
        // every pairing of cell kind and property kind occurs.
        for (const std::string& cell : kCells) {
            // Inside this lambda a failed ASSERT returns from the lambda, not from the test.
            ASSERT_TRUE(db.executeUpdate(
                "insert into TypedReadItem (label, amount, count, done, ratio, extras, "
                "unknown) values (" +
                cell + "," + cell + "," + cell + "," + cell + "," + cell + "," + cell + "," + cell + ")"))
                << cell << ": " << db.lastErrorMessage();
            ASSERT_TRUE(db.executeUpdate("insert into TypedReadList (title, items) values (" + cell + "," +
                                         cell + ")"));
        }
        // Twenty rows must come back, one for each cell, or part of the comparison did not take
        // place.
        EXPECT_EQ(compareBothWays<TypedReadItem>(db, "select * from TypedReadItem"),
                  static_cast<int>(kCells.size()));
        EXPECT_EQ(compareBothWays<TypedReadList>(db, "select * from TypedReadList"),
                  static_cast<int>(kCells.size()));
        // Columns in another order, one of them twice, and Id as text.
        EXPECT_EQ(
            compareBothWays<TypedReadItem>(
                db, "select ratio, unknown, label, cast(Id as text) as Id, count, label from TypedReadItem"),
            static_cast<int>(kCells.size()));
    });
}

TEST_F(TypedReadTest, ANullCellLeavesWhatTheRecordHeld) {
    queue_->inDatabase([&](SQLiteDatabase& db) {
        // Id is left out, so SQLite assigns it; in the new table that gives 1, which is checked
        // below.
        ASSERT_TRUE(db.executeUpdate("insert into TypedReadItem (label, count) values (NULL, NULL)"));
        auto rows = db.executeQuery("select * from TypedReadItem");
        ASSERT_TRUE(rows && rows->next());
        TypedReadItem record;
        // Set before the fill, so that a NULL cell overwriting a member with its default would
        // show: the label would lose "kept" and the count would fall from 5 to 0.
        record.setValue(Value("kept"), "label");
        record.setValue(Value(5), "count");
        record.fillFromRow(*rows);
        EXPECT_EQ(record.label(), "kept");
        EXPECT_EQ(record.count(), 5);
        // Id has a real cell in the row, and its value shows that the fill took place and did not
        // just skip everything.
        EXPECT_EQ(record.Id(), 1);
    });
}

TEST_F(TypedReadTest, StoreQueriesFollowAddedAndRenamedColumns) {
    ASSERT_TRUE(
        TypedReadItem::excuteUpdateWithSql("insert into TypedReadItem (label, count) values ('a', 1)"));
    ASSERT_EQ(TypedReadItem::listAllObjects().size(), 1u);  // the statement is cached now

    // Rebuilt without "count" (as an older version of the table), then the column comes back renamed.
    ASSERT_TRUE(TypedReadItem::excuteUpdateWithSql("drop table TypedReadItem"));
    // The new table has neither "count" nor amount, done, ratio and extras. The list query below
    // must therefore work out again which columns there are instead of relying on the statement
    // kept for the old table.
    ASSERT_TRUE(TypedReadItem::excuteUpdateWithSql(
        "create table TypedReadItem (Id INTEGER PRIMARY KEY AUTOINCREMENT, label, old_count)"));
    ASSERT_TRUE(
        TypedReadItem::excuteUpdateWithSql("insert into TypedReadItem (label, old_count) values ('b', 2)"));
    auto before = TypedReadItem::listAllObjects();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0]->label(), "b");
    // The row holds 2 under old_count, a name the class does not know, so the member keeps its
    // default.
    EXPECT_EQ(before[0]->count(), 0);  // no such column yet

    ASSERT_TRUE(
        TypedReadItem::excuteUpdateWithSql("alter table TypedReadItem rename column old_count to count"));
    auto renamed = TypedReadItem::listAllObjects();
    ASSERT_EQ(renamed.size(), 1u);
    // The same stored 2 arrives now that its column has the property's name; no row was written in
    // between.
    EXPECT_EQ(renamed[0]->count(), 2);

    // One column is added with a type and a default and one with neither. The existing row reads
    // 0.5 for ratio without being updated, while done gets its value from the update that follows.
    ASSERT_TRUE(TypedReadItem::addColumb("ratio", "REAL", Value(0.5)));
    ASSERT_TRUE(TypedReadItem::addColumb("done"));
    ASSERT_TRUE(TypedReadItem::excuteUpdateWithSql("update TypedReadItem set done = 1"));
    queue_->inDatabase([&](SQLiteDatabase& db) {
        EXPECT_EQ(compareBothWays<TypedReadItem>(db, "select * from TypedReadItem"), 1);
    });
    auto added = TypedReadItem::listAllObjects();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->storedValues().at("ratio"), Value(0.5));
    // The cell holds the integer 1, yet it compares equal to Value(true), because it passed
    // through the bool member on its way.
    EXPECT_EQ(added[0]->storedValues().at("done"), Value(true));
}

TEST_F(TypedReadTest, ManyRowsComeBackInOrderAcrossAllocationBlocks) {
    ModelObject::ObjectList items;
    // The count doubles as the expected position: ordered by it, record i has to come back at
    // index i with the label "item i".
    for (int i = 0; i < 700; ++i) {
        auto item = TypedReadItem::object();
        item->setValue(Value("item " + std::to_string(i)), "label");
        item->setValue(Value(i), "count");
        items.push_back(item);
    }
    ModelObject::saveModelObjectsInArray(TypedReadItem::cls(), items, true);
    std::shared_ptr<TypedReadItem> kept;
    {
        auto read = TypedReadItem::listAllObjectsOrderby("count");
        // An ASSERT, because the loop below indexes the list up to 699.
        ASSERT_EQ(read.size(), 700u);
        for (int i = 0; i < 700; ++i) {
            EXPECT_EQ(read[i]->count(), i);
            EXPECT_EQ(read[i]->label(), "item " + std::to_string(i));
        }
        // Once the block ends, this pointer alone refers to a record of that read. Its memory has
        // to stay valid although the 699 records read with it are gone.
        kept = read[300];
    }
    // One record outlives the list it came in.
    EXPECT_EQ(kept->label(), "item 300");
    EXPECT_EQ(kept->count(), 300);
}

// ---- The typed write (members bound by position straight from the record) against the general write
// (a Value per property, bound by name) of the same records.

// One stored cell as its kind and exact contents (a real by its bits), for comparing rows.
std::string cellText(const StoredCell& cell) {
    // Each text starts with the kind, so the integer 7 and the text '7' give "integer 7" and "text
    // '7'" and do not count as equal.
    switch (cell.kind) {
        case StoredCell::Kind::Integer:
            return "integer " + std::to_string(cell.integer);
        case StoredCell::Kind::Real: {
            // Comparing the bits is stricter than comparing the numbers. 0.0 and -0.0 are equal as
            // doubles, but here they give "real 0" and "real 9223372036854775808". memcpy is the
            // well-defined way to look at a double's bytes.
            std::uint64_t bits = 0;
            std::memcpy(&bits, &cell.real, sizeof bits);
            return "real " + std::to_string(bits);
        }
        case StoredCell::Kind::Text:
            // The size is passed along, so text with a NUL inside is kept whole instead of ending
            // at the NUL.
            return "text '" + std::string(cell.text, cell.size) + "'";
        case StoredCell::Kind::Blob:
            return "blob " + std::to_string(cell.size) + " '" + std::string(cell.text, cell.size) + "'";
        default:
            return "null";
    }
}

// Every column of the row `id` but Id itself; empty without such a row.
std::vector<std::string> storedRow(SQLiteDatabase& db, const std::string& table, long long id) {
    std::vector<std::string> cells;
    // SQL has no parameters for table names, so the name goes into the text quoted, while the id
    // is bound.
    auto rows = db.executeQuery("select * from " + ModelObject::quoted(table) + " where Id = ?", {Value(id)});
    // A failed query and a missing row both give an empty list. Two empty lists would compare
    // equal, so the caller first asserts that the expected row is not empty.
    if (!rows || !rows->next()) return cells;
    for (int column = 0; column < rows->columnCount(); ++column) {
        // Id is left out because the rows being compared are copies of one record under different
        // ids. The column name stands before each cell, so a mismatch shows which property
        // differs.
        if (rows->columnName(column) != "Id")
            cells.push_back(rows->columnName(column) + ": " + cellText(rows->cellForColumnIndex(column)));
    }
    return cells;
}

// What the general write did before the typed one: every stored property's Value bound by name.
bool generalInsert(SQLiteDatabase& db, ModelObject& record) {
    // The two lists grow side by side: after label and amount the columns are those two names,
    // quoted, and the parameters are ":label,:amount". The names without the colon are the keys of
    // storedValues(), which is how the values find their places.
    std::string columns, parameters;
    for (const std::string& name : record.allColumbs()) {
        columns += (columns.empty() ? "" : ",") + ModelObject::quoted(name);
        parameters += (parameters.empty() ? ":" : ",:") + name;
    }
    // Every stored property is named here, so the insert is refused when the table lacks one of
    // them. The test below relies on that for the table without ratio.
    if (!db.executeUpdate("insert into " + ModelObject::quoted(record.tableName()) + " (" + columns +
                              ") values (" + parameters + ")",
                          record.storedValues()))
        return false;
    // Read straight after the insert, since a later insert on this connection would change it. A
    // refused insert returns earlier and leaves the record's Id alone.
    record.setId(db.lastInsertRowId());
    return true;
}

// Kept as an array because sizeof sees past the NUL in the middle, where strlen would stop. In
// UTF-8 it is 6 + 1 + 6 bytes plus the closing NUL, 14 in all, so users take sizeof minus 1.
constexpr char kTextWithNul[] = "期中\0考试";

// Properties not named in the dictionary keep their defaults. The result is of the base type, so
// items and lists can be handled by the same code below.
std::shared_ptr<ModelObject> itemWith(const ValueDictionary& values) {
    auto item = TypedReadItem::object();
    for (const auto& [key, value] : values) item->setValue(value, key);
    return item;
}

TEST_F(TypedReadTest, TheTypedWriteStoresWhatTheGeneralWriteStores) {
    // Spares the entries below from spelling out a Bytes object: a braced list of numbers is
    // enough.
    const auto data = [](Bytes bytes) { return Value::data(std::move(bytes)); };
    struct Record {
        const char* name;
        // A function rather than a finished record: each way of writing needs its own equal copy,
        // because a successful write gives a record without an Id one.
        std::function<std::shared_ptr<ModelObject>()> make;
    };
    const std::vector<Record> records = {
        {"nothing set", [] { return TypedReadItem::object(); }},
        {"every kind set",
         [] {
             return itemWith({{"label", Value("text")},
                              {"amount", Value(7)},
                              {"count", Value(-3)},
                              {"done", Value(true)},
                              {"ratio", Value(2.5)},
                              {"extras", Value::array({1, "a"})}});
         }},
        {"empty values",
         [] {
             // An empty text must stay apart from NULL, and -0.0 differs from 0.0 in its sign bit
             // alone, which cellText compares.
             return itemWith({{"label", Value("")},
                              {"amount", Value("")},
                              {"extras", Value::emptyDictionary()},
                              {"ratio", Value(-0.0)}});
         }},
        {"extreme numbers",
         [] {
             // The two ends of the 64-bit range would lose digits on a detour through a double,
             // and 0.1 has no exact binary form, so its bits must pass through unchanged.
             return itemWith({{"amount", Value(LLONG_MAX)},
                              {"count", Value(LLONG_MIN)},
                              {"ratio", Value(0.1)},
                              {"extras", Value(1e300)}});
         }},
        {"a number held as text, a real as a number, a flag from text",
         [] {
             // The label is given a number and the flag a text, so the members hold converted
             // values before either write starts. What is compared is how those results are
             // stored.
             return itemWith({{"amount", Value("12abc")},
                              {"label", Value(42)},
                              {"done", Value("yes")},
                              {"extras", Value("not json")}});
         }},
        {"other kinds in a number",
         [] {
             // SQLite turns a bound NaN into NULL, so a NaN cannot come back as a real; both
             // writes have to end with the same cell.
             return itemWith({{"amount", Value(false)}, {"extras", Value::array({})}, {"ratio", Value(NAN)}});
         }},
        {"a collection in a number",
         [] {
             return itemWith({{"amount", Value::array({Value::array({})})}});
         }},
        {"data and empty data",
         [data] {
             // Empty data is the delicate one: SQLite binds NULL instead of an empty blob when it
             // is given a null pointer, and an empty buffer may well have one.
             return itemWith({{"amount", data({0, 255, 16})}, {"extras", data({})}});
         }},
        {"text beyond plain ASCII, a NUL inside",
         [] {
             // Built from pointer and length, since the constructor taking just a char pointer
             // would stop at the NUL inside.
             return itemWith({{"label", Value(std::string(kTextWithNul, sizeof kTextWithNul - 1))},
                              {"amount", Value("期中")}});
         }},
        {"a list of records",
         [] {
             auto list = TypedReadList::object();
             list->setValue(Value("title"), "title");
             // Two nested records: one with some properties set, and one made from an empty
             // dictionary, which has nothing but defaults.
             list->setValue(Value::array({Value::dictionary({{"label", Value("x")}, {"count", Value(2)}}),
                                          Value::dictionary({})}),
                            "items");
             return std::static_pointer_cast<ModelObject>(list);
         }},
        {"an empty list of records",
         [] { return std::static_pointer_cast<ModelObject>(TypedReadList::object()); }},
    };
    struct Table {
        const char* name;
        const char* change;  // to the item table made by the class; none for the class's own
        // Whether an item record can be stored in the table at all. The list records go to a table
        // of their own that is not altered, so this does not apply to them.
        bool writable;
    };
    // The changes add up, because they are run one after another on the same table: the third one
    // still has the column "unknown" from the second. The order of the entries therefore matters.
    const std::vector<Table> tables = {
        {"the class's own table", nullptr, true},
        {"a column the class lacks", "alter table TypedReadItem add column unknown default 'kept'", true},
        {"a member the table lacks", "alter table TypedReadItem drop column ratio", false},
    };
    for (const Table& table : tables) {
        if (table.change) {
            ASSERT_TRUE(TypedReadItem::excuteUpdateWithSql(table.change)) << table.name;
        }
        for (const Record& record : records) {
            const std::string context = std::string(table.name) + ", " + record.name;
            // One record is made just to ask for its table.
            const bool itemTable = record.make()->tableName() == "TypedReadItem";
            const bool writable = table.writable || !itemTable;
            // The general write, and the typed one in each of its forms: a batch insert, a batch write
            // with an `Id`, the content write.
            auto general = record.make();
            auto inserted = record.make();
            auto withId = record.make();
            // The distance from the first element is the record's index, so entry 3 gets the Id
            // 1003. The entries of one table run thus get different ids.
            withId->setId(1000 + static_cast<long long>(&record - records.data()));
            auto content = record.make();
            // Noted before the save, so that the checks below can tell whether the write changed
            // an Id the caller had chosen.
            const long long givenId = withId->Id();
            ModelObject::saveModelObjectsInArray(inserted->classInfo(), {inserted, withId}, true);
            queue_->inDatabase([&](SQLiteDatabase& db) {
                // The general write is the yardstick: it is made through named Values, and the
                // typed forms must agree with it both in the row stored and in whether the table
                // takes the record at all.
                EXPECT_EQ(generalInsert(db, *general), writable) << context;
                EXPECT_EQ(ZBModel::insertOrReplaceRecord(db, *content), writable) << context;
                // A refused write must leave the record as it was: no Id for the two that had
                // none, the given one for the third. The return leaves the lambda, and the loop
                // goes on with the next record.
                if (!writable) {
                    EXPECT_EQ(inserted->Id(), 0) << context;
                    EXPECT_EQ(withId->Id(), givenId) << context;
                    EXPECT_EQ(content->Id(), 0) << context;
                    return;
                }
                const std::string tableName = general->tableName();
                const auto expected = storedRow(db, tableName, general->Id());
                // Without this, a row that could not be read back would compare equal to other
                // missing rows.
                ASSERT_FALSE(expected.empty()) << context;
                EXPECT_EQ(storedRow(db, tableName, inserted->Id()), expected) << context << " (insert)";
                EXPECT_EQ(withId->Id(), givenId) << context;
                EXPECT_EQ(storedRow(db, tableName, withId->Id()), expected) << context << " (with Id)";
                EXPECT_EQ(storedRow(db, tableName, content->Id()), expected) << context << " (content)";
            });
        }
    }
}

// Records are made in memory kept from freed records of earlier reads: a read of fewer columns into such
// memory must leave the properties it does not read at their defaults, not at the values the freed
// records held there.
TEST_F(TypedReadTest, ARecordInReusedMemoryHoldsNothingOfTheFreedRecord) {
    ModelObject::ObjectList items;
    for (int i = 0; i < 60; ++i) {
        // Each property gets a value unlike its default; the count starts at 1 for that reason.
        // Anything left over in reused memory would therefore show.
        items.push_back(itemWith({{"label", Value("item " + std::to_string(i))},
                                  {"amount", Value(7)},
                                  {"count", Value(i + 1)},
                                  {"done", Value(true)},
                                  {"ratio", Value(2.5)},
                                  {"extras", Value::array({1, "a"})}}));
    }
    ModelObject::saveModelObjectsInArray(TypedReadItem::cls(), items, true);
    // Frees the records that were written, so the reads below do not run beside them.
    items.clear();
    ASSERT_EQ(TypedReadItem::listAllObjects().size(), 60u);  // read whole, then freed

    std::vector<std::shared_ptr<ModelObject>> labels;
    // Asks for the label alone, so the other five properties are not filled from the row.
    ASSERT_TRUE(ModelObject::excuteQueryWithColumns(
        TypedReadItem::cls(), {"label"}, "order by Id", {},
        [&](std::shared_ptr<ModelObject> record) { labels.push_back(std::move(record)); }));
    ASSERT_EQ(labels.size(), 60u);
    // The defaults are taken from a newly made record rather than spelled out, so the test still
    // holds when a property is added.
    const ValueDictionary fresh = TypedReadItem::object()->storedValues();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // For i = 0 this expects the defaults with the label "item 0", under Id 1. A count of 1 or
        // a ratio of 2.5 would be a trace of a freed record.
        ValueDictionary expected = fresh;
        expected["label"] = Value("item " + std::to_string(i));
        EXPECT_EQ(labels[i]->storedValues(), expected) << "record " << i;
        EXPECT_EQ(labels[i]->Id(), static_cast<long long>(i + 1)) << "record " << i;  // always read
    }
}

TEST_F(TypedReadTest, AReadOfAColumnTheClassLacksHandsOverNothing) {
    // A row has to exist: on an empty table the callback would not run in any case, and the zero
    // below would prove nothing.
    ASSERT_TRUE(TypedReadItem::excuteUpdateWithSql("insert into TypedReadItem (label) values ('a')"));
    int received = 0;
    // One unknown name refuses the whole read, although "label" by itself could have been
    // answered.
    EXPECT_FALSE(ModelObject::excuteQueryWithColumns(TypedReadItem::cls(), {"label", "missing"}, "", {},
                                                     [&](std::shared_ptr<ModelObject>) { ++received; }));
    EXPECT_EQ(received, 0);
}

// ---- The statement cache of one database.

class StatementCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = container_.documentsFile("cache.sqlite");
        db_ = SQLiteDatabase::open(path_);
        ASSERT_TRUE(db_);
        ASSERT_TRUE(db_->executeUpdate("create table t (a)"));
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(db_->executeUpdate("insert into t (a) values (?)", {Value(i)}));
    }
    // The row set is local, so its statement is released on return and the next call with the same
    // text can use it. A failed query gives an empty list just as one without rows does, so the
    // callers compare with full lists.
    std::vector<long long> column(const std::string& sql, const ValueArray& arguments = {}) {
        std::vector<long long> values;
        auto rows = db_->executeQuery(sql, arguments);
        while (rows && rows->next()) values.push_back(rows->valueForColumnIndex(0).longLongValue());
        return values;
    }

    TemporaryContainer container_;
    std::string path_;
    // Held by pointer so that a test can close the database early, even with a row set still open,
    // and open another in its place.
    std::unique_ptr<SQLiteDatabase> db_;
};

TEST_F(StatementCacheTest, AQueryIsPreparedOnceAndResetForItsNextUse) {
    // Setting up the table ran statements of its own, so the test measures the growth of the cache
    // and not its absolute size.
    const std::size_t before = db_->cachedStatementCount();
    EXPECT_EQ(column("select a from t where a >= ? order by a", {Value(2)}), (std::vector<long long>{2, 3}));
    EXPECT_EQ(db_->cachedStatementCount(), before + 1);
    // Left half read, then asked again: it starts over with the new value.
    {
        // The set goes out of scope after one of its three rows, which leaves the statement in the
        // middle of its run.
        auto rows = db_->executeQuery("select a from t where a >= ? order by a", {Value(1)});
        ASSERT_TRUE(rows && rows->next());
    }
    // The answer {3} shows that both the old value 1 and the old position are gone. The count on
    // the next line shows that no second statement was prepared for the same text.
    EXPECT_EQ(column("select a from t where a >= ? order by a", {Value(3)}), (std::vector<long long>{3}));
    EXPECT_EQ(db_->cachedStatementCount(), before + 1);
    // Wrong number of values: refused, and the statement still serves.
    EXPECT_FALSE(db_->executeQuery("select a from t where a >= ? order by a"));
    EXPECT_EQ(column("select a from t where a >= ? order by a", {Value(2)}), (std::vector<long long>{2, 3}));
}

TEST_F(StatementCacheTest, AFailedStepLeavesTheStatementUsable) {
    {
        // The lowest 64-bit integer has no positive counterpart, so abs fails while it is being
        // computed. Preparing and binding succeed, which is why a row set is handed out and the
        // error appears at next().
        auto rows = db_->executeQuery("select abs(?)", {Value(LLONG_MIN)});  // integer overflow
        ASSERT_TRUE(rows);
        // next() answers false at the end of the rows and on an error alike; failed() tells the
        // two apart.
        EXPECT_FALSE(rows->next());
        EXPECT_TRUE(rows->failed());
    }
    EXPECT_EQ(column("select abs(?)", {Value(-5)}), (std::vector<long long>{5}));
    // An update failing at its step (a constraint) does not hold its statement either.
    ASSERT_TRUE(db_->executeUpdate("create unique index ta on t (a)"));
    // The value 1 is already in the table, so the new unique index refuses it. The same text then
    // has to work with 4, which brings the table from three rows to the four counted below.
    EXPECT_FALSE(db_->executeUpdate("insert into t (a) values (?)", {Value(1)}));
    EXPECT_TRUE(db_->hadError());
    EXPECT_TRUE(db_->executeUpdate("insert into t (a) values (?)", {Value(4)}));
    EXPECT_EQ(column("select count(*) from t"), (std::vector<long long>{4}));
}

TEST_F(StatementCacheTest, ASchemaChangeGivesUpTheKeptStatements) {
    auto first = db_->executeQuery("select * from t");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->columnCount(), 1);
    first.reset();
    ASSERT_TRUE(db_->executeUpdate("alter table t add column b default 9"));
    // Not even the statement that changed the table is kept.
    EXPECT_EQ(db_->cachedStatementCount(), 0u);
    auto rows = db_->executeQuery("select * from t");
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->columnCount(), 2);
    // The rows were stored before the column existed, so SQLite answers its default for them.
    EXPECT_EQ(rows->objectForColumnName("b"), Value(9));
    // This set has been stepped and is still reading. SQLite does not drop a table while a
    // statement is reading from it, so the set is let go first.
    rows.reset();
    ASSERT_TRUE(db_->executeUpdate("drop table t"));
    // This text worked a moment ago. A kept statement must not hide that the table is gone.
    EXPECT_FALSE(db_->executeQuery("select * from t"));
    ASSERT_TRUE(db_->executeUpdate("create table t (c text)"));
    ASSERT_TRUE(db_->executeUpdate("insert into t (c) values ('x')"));
    rows = db_->executeQuery("select * from t");
    ASSERT_TRUE(rows && rows->next());
    // The same text as before now describes the new table, with c as its first column.
    EXPECT_EQ(rows->columnName(0), "c");
    EXPECT_EQ(rows->valueForColumnIndex(0), Value("x"));
}

TEST_F(StatementCacheTest, TheSameTextNestedOrOverflowingTheCacheReadsItsOwnRows) {
    // An outer loop and an inner query of the same text: each has its own statement.
    std::vector<std::pair<long long, long long>> pairs;
    auto outer = db_->executeQuery("select a from t order by a");
    while (outer && outer->next()) {
        // The outer set is still using the statement for this text. Sharing it would rewind the
        // outer loop at each inner query; with two statements, 3 outer rows times 3 inner rows
        // give the 9 pairs checked below, from (1,1) to (3,3).
        auto inner = db_->executeQuery("select a from t order by a");
        while (inner && inner->next())
            pairs.emplace_back(outer->valueForColumnIndex(0).longLongValue(),
                               inner->valueForColumnIndex(0).longLongValue());
        // More distinct texts than the cache keeps, while the outer set is being read.
        for (int i = 0; i < 300; ++i) column("select a + " + std::to_string(i) + " from t limit 1");
        // Each outer row runs 300 different texts, more than the limit of 256, so statements must
        // be dropped along the way. The outer loop has to go on regardless.
        EXPECT_LE(db_->cachedStatementCount(), 256u);
    }
    EXPECT_EQ(pairs.size(), 9u);
    EXPECT_EQ(pairs.front(), std::make_pair(1LL, 1LL));
    EXPECT_EQ(pairs.back(), std::make_pair(3LL, 3LL));
    EXPECT_EQ(column("select a from t order by a"), (std::vector<long long>{1, 2, 3}));
}

TEST_F(StatementCacheTest, ClosingTheDatabaseWithASetOpenAndReopeningIt) {
    auto rows = db_->executeQuery("select a from t order by a");
    ASSERT_TRUE(rows && rows->next());
    db_.reset();  // the set still holds its statement; it finalizes it when closed
    rows->close();
    // A closed set has no more rows, and asking it must not reach for the database that is gone.
    EXPECT_FALSE(rows->next());

    // With the file removed, the new database has no table t, so the create below would fail if
    // anything of the old one were still there.
    NSFileManager::defaultManager().removeItemAtPath(path_);
    db_ = SQLiteDatabase::open(path_);
    ASSERT_TRUE(db_);
    EXPECT_EQ(db_->cachedStatementCount(), 0u);
    ASSERT_TRUE(db_->executeUpdate("create table t (a)"));
    ASSERT_TRUE(db_->executeUpdate("insert into t (a) values (42)"));
    // The text is the one used before closing. Reading 42 shows that the answer comes from the new
    // database.
    EXPECT_EQ(column("select a from t order by a"), (std::vector<long long>{42}));
}

}  // namespace
