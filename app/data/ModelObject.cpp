/*
 * Maps described objects to SQLite tables: the class name is the table name, the stored properties
 * are the columns, and Id is the row number. Class-side calls build SQL text and run it on the
 * queue found for the class name; without a queue nothing is run. Column names from callers are
 * checked before they enter the text, whereas criteria and whole statements are taken as given,
 * with their values bound as arguments. Reading goes from a result set through a column plan into
 * new records; writing goes from the records' members into bound statements.
 */
#include "ModelObject.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "Log.h"
#include "SQLiteDatabaseQueue.h"
#include "SQLiteResultSet.h"
#include "StoredRecordWriter.h"
#include "ZBDatabaseManager.h"

namespace {

// Used both as the class's registered name and as the base name in the property walks, so the two
// must stay equal. Id is not among the properties found that way, hence its separate handling
// throughout.
const std::string kBaseName = "ModelObject";

// form is applied to each item, so callers quote names or make placeholders in the same pass.
// Items a and b with "," and quoted() give `a`,`b`; an empty list gives an empty text.
std::string joined(const std::vector<std::string>& items, const std::string& separator,
                   const std::function<std::string(const std::string&)>& form) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) text += separator;
        text += form(items[i]);
    }
    return text;
}

std::string lowercased(std::string text) {
    // The cast to unsigned char is needed because tolower() is undefined for negative values,
    // which bytes above 127 are where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A plain SQL identifier: a letter or "_", then letters, digits or "_".
bool isIdentifier(const std::string& name) {
    // total_2 and _x pass, 2nd fails on its first character and a-b on the dash. Names longer than
    // 128 characters are refused as well.
    if (name.empty() || name.size() > 128) return false;
    if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

// Any run of white space separates words, so a blank text gives an empty list.
// findObjectsByProperty() relies on that to recognise a missing order.
std::vector<std::string> words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> result;
    for (std::string word; stream >> word;) result.push_back(word);
    return result;
}

void rejected(const std::string& what, const std::string& text) {
    QLOG_WARN("ModelObject: " + what + " refused: \"" + text + "\"");
}

// For places where a value must stand in the statement itself, since SQLite takes no bound
// parameter in a column default. When *ok turns false the returned text is empty and must not be
// used.
std::string sqlLiteral(const Value& value, bool* ok) {
    *ok = true;
    switch (value.type()) {
        case Value::Type::Null:
            return "NULL";
        case Value::Type::Bool:
        case Value::Type::Integer:
        case Value::Type::Real:
            return value.stringValue();
        case Value::Type::Text: {
            std::string literal = "'";
            for (char c : value.string()) {
                // A quote inside the text is doubled, so it's becomes 'it''s' and the literal ends
                // only at its closing quote.
                literal += c;
                if (c == '\'') literal += '\'';
            }
            return literal + "'";
        }
        default:
            *ok = false;
            return {};
    }
}

}  // namespace

const ClassInfo& ModelObject::staticClassInfo() {
    // Built on first use and kept from then on, so its address can identify the class;
    // PropertyLookup and writeRecords() compare classes by such addresses.
    static const ClassInfo info = ClassBuilder<ModelObject>(kBaseName, nullptr).build();
    return info;
}

namespace {
const ClassRegistration registration(ModelObject::staticClassInfo());
}  // namespace

// ---- Helpers.

std::shared_ptr<SQLiteDatabaseQueue> ModelObject::queueFor(const ClassInfo& cls) {
    // The result may be null, so each use tests it before running anything.
    return ZBDatabaseManager::sharedManager().connectionWithClassName(cls.name());
}

// A backtick inside the name is doubled: a`b becomes `a``b`. The name stays one identifier
// whatever it contains, and a keyword such as order can serve as a column name.
std::string ModelObject::quoted(const std::string& name) {
    std::string text = "`";
    for (char c : name) {
        text += c;
        if (c == '`') text += '`';
    }
    return text + "`";
}

// The gate for column names that come from callers. The match is exact, including case, although
// SQLite itself ignores case in column names.
bool ModelObject::isStoredColumn(const ClassInfo& cls, const std::string& name) {
    if (name == "Id") return true;
    for (const PropertyInfo* property : cls.properties(true, kBaseName)) {
        if (property->name == name) return true;
    }
    return false;
}

// Takes one column and an optional direction, as neither can be bound as an argument. With a
// stored column score, "score desc" gives `score` DESC and "score" alone sorts ascending. "a, b"
// is refused because "a," is no stored column.
std::optional<std::string> ModelObject::orderClause(const ClassInfo& cls, const std::string& order) {
    const std::vector<std::string> parts = words(order);
    if (parts.empty() || parts.size() > 2 || !isStoredColumn(cls, parts[0])) {
        rejected("order", order);
        return std::nullopt;
    }
    std::string clause = quoted(parts[0]);
    if (parts.size() == 2) {
        const std::string direction = lowercased(parts[1]);
        if (direction != "asc" && direction != "desc") {
            rejected("order", order);
            return std::nullopt;
        }
        clause += direction == "asc" ? " ASC" : " DESC";
    }
    return clause;
}

// The keys are the bare property names, which insert() and update() use again as :name
// placeholders. Id is left out, and update() adds it itself.
ValueDictionary ModelObject::storedValues() const {
    ValueDictionary values;
    for (const PropertyInfo* property : classInfo().properties(true, kBaseName)) {
        values[property->name] = property->get(*this);
    }
    return values;
}

// If the class creates something other than a ModelObject, the cast gives null and the row is not
// read.
std::shared_ptr<ModelObject> ModelObject::objectFromRow(const ClassInfo& cls, const ValueDictionary& row) {
    auto object = std::dynamic_pointer_cast<ModelObject>(cls.create());
    if (object) object->setValuesForKeysWithProperties(row);
    return object;
}

namespace {

// A class's stored properties by name (`Id` apart), worked out once per class: a query then finds the
// property of each of its columns with one look-up.
class PropertyLookup {
public:
    static const PropertyLookup& of(const ClassInfo& cls) {
        static std::mutex mutex;
        static std::unordered_map<const ClassInfo*, std::unique_ptr<PropertyLookup>> lookups;
        // The lock covers both the search and the building, so threads asking for the same class
        // share one lookup. A finished lookup is not changed again, so the returned reference is
        // used without the lock.
        std::lock_guard<std::mutex> lock(mutex);
        auto& lookup = lookups[&cls];
        if (!lookup) lookup = std::make_unique<PropertyLookup>(cls);
        return *lookup;  // never removed: class descriptions live as long as the program
    }
    explicit PropertyLookup(const ClassInfo& cls) {
        for (const PropertyInfo* property : cls.properties(true, kBaseName))
            byName_[property->name].push_back(property);
    }
    const std::vector<const PropertyInfo*>* find(const std::string& name) const {
        auto found = byName_.find(name);
        return found == byName_.end() ? nullptr : &found->second;
    }

private:
    // One name can belong to several properties. They are kept in walk order, so a column fills
    // each of them, just as the dictionary route would.
    std::unordered_map<std::string, std::vector<const PropertyInfo*>> byName_;
};

// Which property each column of a result fills, worked out once per query: a row then goes from its
// cells straight into the typed members (no Value, no name look-up per cell), leaving the record as
// setValuesForKeysWithProperties would from the row's dictionary: a null column leaves its property
// alone, a column the class lacks is skipped, "Id" sets the row id.
class RowReader {
public:
    // Resolves the columns before any row is read. For columns Id, name and x, with only name
    // known to the class, idColumn_ becomes 0, targets_ holds column 1, and x is in neither.
    RowReader(const ClassInfo& cls, const SQLiteResultSet& rows) {
        const PropertyLookup& lookup = PropertyLookup::of(cls);
        for (int column = 0; column < rows.columnCount(); ++column) {
            const std::string name = rows.columnName(column);
            if (name == "Id") idColumn_ = column;
            if (const auto* properties = lookup.find(name))
                for (const PropertyInfo* property : *properties) targets_.push_back({column, property});
        }
    }
    // Reads the current row, so next() must have succeeded before. rows must be the result the
    // reader was built from, since the stored column numbers belong to it.
    void fill(ModelObject& object, const SQLiteResultSet& rows) const {
        for (const auto& [column, property] : targets_) {
            const StoredCell cell = rows.cellForColumnIndex(column);
            if (cell.kind == StoredCell::Kind::Null) continue;
            // fill takes the cell directly into the member; a property without it takes the longer
            // way through a Value.
            if (property->fill) {
                property->fill(object, cell);
            } else {
                property->set(object, cell.value());
            }
        }
        if (idColumn_ < 0) return;
        const StoredCell id = rows.cellForColumnIndex(idColumn_);
        if (id.kind != StoredCell::Kind::Null) object.setId(id.value().longLongValue());
    }

private:
    std::vector<std::pair<int, const PropertyInfo*>> targets_;
    // -1 means the query has no Id column, and fill() then leaves the object's Id as it is.
    int idColumn_ = -1;
};

// New records of one class for the rows of a query, made in blocks that grow with the result (1, 8, 16,
// then 32 records at a time), so that a long list is not one allocation per record. Blocks stay small
// enough (records are about a kilobyte) to come from the heap's reused memory rather than fresh pages
// mapped and unmapped at every query; a record kept alive keeps at most its block's 31 others.
// Blocks: bench_wrongbook_list BM_WrongQuestionListOpening/500 (0.95 of plain, one by one 1.24).
class RecordSupply {
public:
    explicit RecordSupply(const ClassInfo& cls) : cls_(cls) {}
    std::shared_ptr<ModelObject> next() {
        // A new block is made only when the last one is used up. Twenty rows take blocks of 1, 8
        // and 16, so 25 records are made and five go unused, while a look-up of a single row makes
        // just one.
        if (at_ == block_.size()) {
            block_ = cls_.createBatch(size_);
            at_ = 0;
            size_ = size_ == 1 ? 8 : std::min<std::size_t>(size_ * 2, 32);
            // Records of another kind than the store's cannot be filled.
            if (block_.empty() || !dynamic_cast<ModelObject*>(block_.front().get())) {
                block_.clear();
                return nullptr;
            }
        }
        // Moving the pointer out empties the slot, so the supply does not keep alive a record the
        // caller has released. The static cast is enough because the first record was checked and
        // a block holds one class.
        return std::static_pointer_cast<ModelObject>(std::move(block_[at_++]));
    }

private:
    const ClassInfo& cls_;
    std::vector<std::shared_ptr<KeyValueObject>> block_;
    std::size_t at_ = 0;
    std::size_t size_ = 1;
};

}  // namespace

// Builds the column plan for this single row. For many rows queryObjects() is cheaper, as it
// builds the plan once.
void ModelObject::fillFromRow(const SQLiteResultSet& rows) {
    RowReader(classInfo(), rows).fill(*this, rows);
}

// Collects what the streaming overload hands out. A missing queue, a failing query and a result
// without rows all give an empty list.
ModelObject::ObjectList ModelObject::queryObjects(const ClassInfo& cls, const std::string& sql,
                                                  const ValueArray& arguments) {
    ObjectList objects;
    queryObjects(cls, sql, arguments,
                 [&objects](std::shared_ptr<ModelObject> object) { objects.push_back(std::move(object)); });
    return objects;
}

// receive gets each record as soon as it is filled, inside the inDatabase block and with the
// result still open. Plan and supply are set up after the query has succeeded, because the plan
// needs the result's column names.
void ModelObject::queryObjects(const ClassInfo& cls, const std::string& sql, const ValueArray& arguments,
                               const std::function<void(std::shared_ptr<ModelObject>)>& receive) {
    auto queue = queueFor(cls);
    if (!queue) return;
    queue->inDatabase([&](SQLiteDatabase& db) {
        auto rows = db.executeQuery(sql, arguments);
        if (!rows) return;
        const RowReader reader(cls, *rows);
        RecordSupply supply(cls);
        while (rows->next()) {
            auto object = supply.next();
            // Without a record to fill, the remaining rows are left unread.
            if (!object) break;
            reader.fill(*object, *rows);
            receive(std::move(object));
        }
    });
}

namespace {

// A missing queue and a failing statement both give false. ok is set inside the block and read
// after it, so this relies on inDatabase() running the block before it returns.
bool runUpdate(const ClassInfo& cls, const std::string& sql, const ValueArray& arguments) {
    auto queue = ModelObject::queueFor(cls);
    if (!queue) return false;
    bool ok = false;
    queue->inDatabase([&](SQLiteDatabase& db) { ok = db.executeUpdate(sql, arguments); });
    return ok;
}

// The first row's column `column` as an integer; 0 without a row or a queue.
long queryInteger(const ClassInfo& cls, const std::string& sql, const std::string& column,
                  const ValueArray& arguments = {}) {
    auto queue = ModelObject::queueFor(cls);
    if (!queue) return 0;
    long result = 0;
    queue->inDatabase([&](SQLiteDatabase& db) {
        auto rows = db.executeQuery(sql, arguments);
        if (rows && rows->next()) result = rows->intForColumn(column);
    });
    return result;
}

std::vector<long long> queryIds(const ClassInfo& cls, const std::string& sql) {
    std::vector<long long> ids;
    auto queue = ModelObject::queueFor(cls);
    if (!queue) return ids;
    queue->inDatabase([&](SQLiteDatabase& db) {
        auto rows = db.executeQuery(sql);
        if (!rows) return;
        while (rows->next()) ids.push_back(rows->objectForColumnName("Id").longLongValue());
    });
    return ids;
}

}  // namespace

// ---- Class side.

std::shared_ptr<ModelObject> ModelObject::object(const ClassInfo& cls) {
    // The record has no row yet; nothing is written before insert() or a save.
    return std::dynamic_pointer_cast<ModelObject>(cls.create());
}

// Id is the primary key, so at most one row can match and the first object is the whole answer.
// Without a match the result is null.
std::shared_ptr<ModelObject> ModelObject::objectWithId(const ClassInfo& cls, long long id) {
    ObjectList objects =
        queryObjects(cls, "select * from " + quoted(cls.name()) + " where Id = ?", {Value(id)});
    return objects.empty() ? nullptr : objects.front();
}

bool ModelObject::removeObjectWithId(const ClassInfo& cls, long long id) {
    return runUpdate(cls, "delete from " + quoted(cls.name()) + " where Id = ?", {Value(id)});
}

// Empties the table and restarts its numbering. AUTOINCREMENT otherwise goes on after the highest
// number ever used; with seq at 0 the next row gets Id 1. The result is true only if both
// statements succeeded.
bool ModelObject::removeAll(const ClassInfo& cls) {
    auto queue = queueFor(cls);
    if (!queue) return false;
    bool ok = false;
    queue->inDatabase([&](SQLiteDatabase& db) {
        ok = db.executeUpdate("delete from " + quoted(cls.name()));
        if (ok) ok = db.executeUpdate("UPDATE sqlite_sequence SET seq=0 where name=?", {Value(cls.name())});
    });
    return ok;
}

// The name becomes part of the SQL text and is checked, whereas the value is bound. A bound NULL
// matches no row, since a comparison with = NULL is not true in SQL.
bool ModelObject::removeObjectsWithProperty(const ClassInfo& cls, const std::string& name,
                                            const Value& value) {
    if (!isStoredColumn(cls, name)) {
        rejected("property", name);
        return false;
    }
    return runUpdate(cls, "delete from " + quoted(cls.name()) + " where " + quoted(name) + " = ?", {value});
}

long ModelObject::count(const ClassInfo& cls) {
    // The alias c gives the count a column name by which queryInteger() can fetch it.
    return queryInteger(cls, "select count(*) as c from " + quoted(cls.name()), "c");
}

// SQL counts only the rows where the column is not NULL, so the result can be smaller than
// count().
long ModelObject::countOfProperty(const ClassInfo& cls, const std::string& name) {
    if (!isStoredColumn(cls, name)) {
        rejected("property", name);
        return 0;
    }
    return queryInteger(cls, "select count(" + quoted(name) + ") as c from " + quoted(cls.name()), "c");
}

// criteria is the whole tail after the table name, keyword included, as in "where score > ?". It
// enters the statement as it stands; values belong in arguments, which fill the question marks in
// order.
long ModelObject::countWithCriteria(const ClassInfo& cls, const std::string& criteria,
                                    const ValueArray& arguments) {
    return queryInteger(cls, "select count(*) as c from " + quoted(cls.name()) + " " + criteria, "c",
                        arguments);
}

long ModelObject::maxId(const ClassInfo& cls) {
    return max(cls, "Id");
}

long ModelObject::max(const ClassInfo& cls, const std::string& column) {
    if (!isStoredColumn(cls, column)) {
        rejected("column", column);
        return 0;
    }
    return queryInteger(cls, "select max(" + quoted(column) + ") as mv from " + quoted(cls.name()), "mv");
}

std::vector<long long> ModelObject::listAllIds(const ClassInfo& cls) {
    return queryIds(cls, "select Id from " + quoted(cls.name()));
}

std::vector<long long> ModelObject::listAllIdsFrom(const ClassInfo& cls, int offset, int count) {
    // Sorting by the primary key gives each row a fixed place, so successive offsets neither
    // repeat nor skip rows while the table stays unchanged.
    return listAllIdsFrom(cls, offset, count, "Id");
}

// limit takes the offset first: offset 40 and count 20 skip forty rows and give up to twenty. A
// refused order gives an empty list and no query is run.
std::vector<long long> ModelObject::listAllIdsFrom(const ClassInfo& cls, int offset, int count,
                                                   const std::string& orderby) {
    auto order = orderClause(cls, orderby);
    if (!order) return {};
    return queryIds(cls, "select Id from " + quoted(cls.name()) + " order by " + *order + " limit " +
                             std::to_string(offset) + "," + std::to_string(count));
}

ModelObject::ObjectList ModelObject::listAllObjects(const ClassInfo& cls) {
    return queryObjects(cls, "select * from " + quoted(cls.name()), {});
}

ModelObject::ObjectList ModelObject::listAllObjectsFrom(const ClassInfo& cls, int offset, int count) {
    return listAllObjectsFrom(cls, offset, count, "Id");
}

ModelObject::ObjectList ModelObject::listAllObjectsFrom(const ClassInfo& cls, int offset, int count,
                                                        const std::string& orderby) {
    auto order = orderClause(cls, orderby);
    if (!order) return {};
    return queryObjects(cls,
                        "select * from " + quoted(cls.name()) + " order by " + *order + " limit " +
                            std::to_string(offset) + "," + std::to_string(count),
                        {});
}

ModelObject::ObjectList ModelObject::findObjectsByProperty(const ClassInfo& cls, const std::string& name,
                                                           const Value& value) {
    return findObjectsByProperty(cls, name, value, std::string());
}

// A blank orderBy means no order. One that is not blank but fails the check gives an empty list
// rather than an unsorted one.
ModelObject::ObjectList ModelObject::findObjectsByProperty(const ClassInfo& cls, const std::string& name,
                                                           const Value& value, const std::string& orderBy) {
    if (!isStoredColumn(cls, name)) {
        rejected("property", name);
        return {};
    }
    std::string sql = "select * from " + quoted(cls.name()) + " where " + quoted(name) + " = ?";
    if (!words(orderBy).empty()) {
        auto order = orderClause(cls, orderBy);
        if (!order) return {};
        sql += " order by " + *order;
    }
    return queryObjects(cls, sql, {value});
}

// An existing table is left alone even if the class has gained properties since, so new columns
// have to be added with addColumb().
void ModelObject::initTable(const ClassInfo& cls) {
    auto queue = queueFor(cls);
    if (!queue) return;
    queue->inDatabase([&](SQLiteDatabase& db) {
        // A query on an unknown table yields no result object, while an empty table still yields
        // one without rows. The test is therefore for the object, not for a row.
        if (db.executeQuery("select 1 from " + quoted(cls.name()))) return;  // the table exists
        db.executeUpdate(tableSql(cls));
    });
}

bool ModelObject::isTableExists(const ClassInfo& cls) {
    auto queue = queueFor(cls);
    if (!queue) return false;
    bool exists = false;
    queue->inDatabase([&](SQLiteDatabase& db) {
        exists = db.executeQuery("select 1 from " + quoted(cls.name())) != nullptr;
    });
    return exists;
}

void ModelObject::unRegisteDatabase(const ClassInfo& cls) {
    ZBDatabaseManager::sharedManager().unRegisteClass(cls.name());
}

// A class Exam with examId and score gives create table `Exam`(Id INTEGER PRIMARY KEY
// AUTOINCREMENT NOT NULL,`examId`,`score`);. The property columns carry no type, so SQLite does
// not convert numbers or text to a declared kind.
std::string ModelObject::tableSql(const ClassInfo& cls) {
    // A class without stored properties still gets one (nameless) column, as the table needs one.
    return "create table " + quoted(cls.name()) + "(Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL," +
           (allColumbs(cls).empty() ? quoted("") : joined(allColumbs(cls), ",", quoted)) + ");";
}

ModelObject::ObjectList ModelObject::excuteQueryWithCriteria(const ClassInfo& cls,
                                                             const std::string& criteria,
                                                             const ValueArray& arguments) {
    return queryObjects(cls, "select * from " + quoted(cls.name()) + " " + criteria, arguments);
}

namespace {

// The column list of a query for the named columns, `Id` always among them: a record read this way
// keeps its row, so writing it back replaces that row instead of adding another. None when a name is
// not a stored column.
std::optional<std::string> selectedColumns(const ClassInfo& cls, const std::vector<std::string>& columns) {
    // An empty list is refused rather than read as all columns.
    if (columns.empty()) return std::nullopt;
    bool withId = false;
    for (const std::string& column : columns) {
        if (!ModelObject::isStoredColumn(cls, column)) {
            rejected("column", column);
            return std::nullopt;
        }
        withId = withId || column == "Id";
    }
    // Asking for name gives `Id`,`name`. If Id is in the list already, the columns keep the
    // caller's order and nothing is added.
    return (withId ? std::string() : "`Id`,") + joined(columns, ",", ModelObject::quoted);
}

}  // namespace

// Properties outside the selected columns keep the values of a new record. update() writes all
// stored columns, so on such a record it would overwrite the unread ones too; updateProperty()
// changes just the one named.
ModelObject::ObjectList ModelObject::excuteQueryWithColumns(const ClassInfo& cls,
                                                            const std::vector<std::string>& columns,
                                                            const std::string& criteria,
                                                            const ValueArray& arguments) {
    const auto selected = selectedColumns(cls, columns);
    if (!selected) return {};
    return queryObjects(cls, "select " + *selected + " from " + quoted(cls.name()) + " " + criteria,
                        arguments);
}

// False stands for a refused column list. Once the columns are accepted the result is true,
// however many records reach receive.
bool ModelObject::excuteQueryWithColumns(const ClassInfo& cls, const std::vector<std::string>& columns,
                                         const std::string& criteria, const ValueArray& arguments,
                                         const std::function<void(std::shared_ptr<ModelObject>)>& receive) {
    const auto selected = selectedColumns(cls, columns);
    if (!selected) return false;
    queryObjects(cls, "select " + *selected + " from " + quoted(cls.name()) + " " + criteria, arguments,
                 receive);
    return true;
}

// Suits results that fit no property, such as sums or joins, as each row is returned as a
// dictionary. cls serves only to find the queue.
std::vector<ValueDictionary> ModelObject::excuteQueryWithSql(const ClassInfo& cls, const std::string& sql,
                                                             const ValueArray& arguments) {
    std::vector<ValueDictionary> rows;
    auto queue = queueFor(cls);
    if (!queue) return rows;
    queue->inDatabase([&](SQLiteDatabase& db) {
        auto result = db.executeQuery(sql, arguments);
        if (!result) return;
        while (result->next()) rows.push_back(result->resultDictionary());
    });
    return rows;
}

bool ModelObject::excuteUpdateWithSql(const ClassInfo& cls, const std::string& sql,
                                      const ValueArray& arguments) {
    return runUpdate(cls, sql, arguments);
}

// With "if exists" a missing table is no error, so the call can be repeated.
bool ModelObject::drop(const ClassInfo& cls) {
    return runUpdate(cls, "drop table if exists " + quoted(cls.name()), {});
}

// An index name is no property, so only its form can be checked. A refused name gives no text, and
// dropIndex() then runs nothing.
std::optional<std::string> ModelObject::dropIndexSql(const std::string& indexName) {
    if (!isIdentifier(indexName)) {
        rejected("index name", indexName);
        return std::nullopt;
    }
    return "DROP INDEX IF EXISTS " + quoted(indexName);
}

bool ModelObject::dropIndex(const ClassInfo& cls, const std::string& indexName) {
    const auto sql = dropIndexSql(indexName);
    return sql && excuteUpdateWithSql(cls, *sql);
}

// Without a queue the block is not called at all, so results it would set keep their earlier
// values. The two transaction calls below behave the same.
void ModelObject::inDatabase(const ClassInfo& cls, const DatabaseBlock& block) {
    if (auto queue = queueFor(cls)) queue->inDatabase(block);
}

void ModelObject::inTransaction(const ClassInfo& cls, const TransactionBlock& block) {
    if (auto queue = queueFor(cls)) queue->inTransaction(block);
}

void ModelObject::inDeferredTransaction(const ClassInfo& cls, const TransactionBlock& block) {
    if (auto queue = queueFor(cls)) queue->inDeferredTransaction(block);
}

// Uses a transaction by default, so a long list needs one commit instead of one for each record.
void ModelObject::saveModelObjectsInArray(const ClassInfo& cls, const ObjectList& objects) {
    saveModelObjectsInArray(cls, objects, true);
}

// The callback hands out bare pointers while the list keeps ownership, so objects must stay
// unchanged until the call returns.
void ModelObject::saveModelObjectsInArray(const ClassInfo& cls, const ObjectList& objects,
                                          bool useTransaction) {
    saveModelObjectsInArray(
        cls, objects.size(), [&objects](std::size_t i) { return objects[i].get(); }, useTransaction);
}

void ModelObject::saveModelObjectsInArray(const ClassInfo& cls, std::size_t count, const RecordAt& recordAt,
                                          bool useTransaction) {
    // ByRow lets the Id of each record decide between adding a row and replacing one.
    writeRecords(cls, count, recordAt, useTransaction, WriteForm::ByRow);
}

// Writes the records in index order inside one inDatabase block. By row, Id 0 means a new row and
// any other Id replaces that row. By content the Id is not consulted for the choice:
// insert-or-replace is used throughout, so a unique index can decide which old row gives way.
void ModelObject::writeRecords(const ClassInfo& cls, std::size_t count, const RecordAt& recordAt,
                               bool useTransaction, WriteForm form) {
    auto queue = queueFor(cls);
    if (!queue) return;
    auto formOf = [form](const ModelObject& object) {
        if (form == WriteForm::ByContent) return StoredRecordWriter::Form::InsertOrReplace;
        return object.Id() != 0 ? StoredRecordWriter::Form::ReplaceById : StoredRecordWriter::Form::Insert;
    };
    queue->inDatabase([&](SQLiteDatabase& db) {
        // began is true only if this call started a transaction. If it could not start one, the
        // records are still written, and the commit at the end is skipped.
        const bool began = useTransaction && db.beginTransaction();
        // Consecutive records of one class and statement form share one writer: one held statement, bound
        // straight from their members.
        std::optional<StoredRecordWriter> writer;
        const ClassInfo* lastClass = nullptr;
        StoredRecordWriter::Form lastForm = StoredRecordWriter::Form::Insert;
        for (std::size_t i = 0; i < count; ++i) {
            ModelObject* object = recordAt(i);
            // A null record is passed over and leaves the current writer in use.
            if (!object) continue;
            const ClassInfo& objectClass = object->classInfo();
            const StoredRecordWriter::Form objectForm = formOf(*object);
            // The order of the records is kept, so the writer changes whenever the form does: Ids
            // 0, 0, 5, 7, 0 take three writers, for insert, replace and insert again.
            if (!writer || &objectClass != lastClass || objectForm != lastForm) {
                writer.reset();  // its statement goes back before the next one is taken
                writer.emplace(db, objectClass, objectForm);
                lastClass = &objectClass;
                lastForm = objectForm;
            }
            writer->write(*object);
        }
        // The last statement goes back before the commit, so none is held when the transaction
        // ends.
        writer.reset();
        // A commit can fail and leave the transaction open, for example when the database is busy.
        // The rollback closes it, and the records of this call are then undone together.
        if (began && !db.commit()) db.rollback();
    });
}

// AUTOINCREMENT continues after seq: with 100 the next Id is 101, unless the table already holds a
// higher one. SQLite adds the table's entry at its first insert, so before that there is no entry
// to update.
bool ModelObject::setIndexIdSequence(const ClassInfo& cls, int value) {
    return runUpdate(cls, "UPDATE sqlite_sequence SET seq=? where name=?", {Value(value), Value(cls.name())});
}

// The columns form one key together: with a and b, two rows may share a as long as b differs. Each
// column must be stored, Id included, and one unknown name refuses the whole index.
std::optional<std::string> ModelObject::uniqueIndexSql(const ClassInfo& cls, const std::string& indexName,
                                                       const std::vector<std::string>& columns) {
    if (!isIdentifier(indexName) || columns.empty()) {
        rejected("index", indexName);
        return std::nullopt;
    }
    for (const std::string& column : columns) {
        if (!isStoredColumn(cls, column)) {
            rejected("index column", column);
            return std::nullopt;
        }
    }
    return "CREATE UNIQUE INDEX " + quoted(indexName) + " ON " + quoted(cls.name()) + " (" +
           joined(columns, ",", quoted) + ")";
}

bool ModelObject::addUniqueIndex(const ClassInfo& cls, const std::string& indexName,
                                 const std::vector<std::string>& columns) {
    const auto sql = uniqueIndexSql(cls, indexName, columns);
    return sql && excuteUpdateWithSql(cls, *sql);
}

// The names come in walk order and without Id. tableSql(), insert() and update() build their
// column lists from them, so table and statements agree.
std::vector<std::string> ModelObject::allColumbs(const ClassInfo& cls) {
    return runtimeProperties(cls, true, kBaseName);
}

std::vector<std::string> ModelObject::runtimeProperties(const ClassInfo& cls, bool recursive,
                                                        const std::string& baseClass) {
    std::vector<std::string> names;
    for (const PropertyInfo* property : cls.properties(recursive, baseClass)) names.push_back(property->name);
    return names;
}

// Takes the name and an optional type in one text: "score real" is passed on as score and real. A
// type of two words makes three parts and is refused.
bool ModelObject::addColumb(const ClassInfo& cls, const std::string& column) {
    const std::vector<std::string> parts = words(column);
    if (parts.empty() || parts.size() > 2) {
        rejected("column", column);
        return false;
    }
    return parts.size() == 1 ? addColumb(cls, parts[0], std::string()) : addColumb(cls, parts[0], parts[1]);
}

// The type is written without quotes and so has to be a plain identifier itself; varchar(20) is
// refused for its brackets. An empty type is allowed and leaves the column untyped.
std::optional<std::string> ModelObject::addColumbSql(const ClassInfo& cls, const std::string& name,
                                                     const std::string& type) {
    // A migration may add a column that no property reads, so any plain identifier is accepted.
    if (!isIdentifier(name) || (!type.empty() && !isIdentifier(type))) {
        rejected("column", name + " " + type);
        return std::nullopt;
    }
    return "alter table " + quoted(cls.name()) + " add " + quoted(name) + (type.empty() ? "" : " " + type);
}

bool ModelObject::addColumb(const ClassInfo& cls, const std::string& name, const std::string& type) {
    const auto sql = addColumbSql(cls, name, type);
    return sql && excuteUpdateWithSql(cls, *sql);
}

// Unlike the form without a default, this one needs a type, as an empty one is no identifier. Rows
// already in the table read back the default instead of NULL. A default with no literal form, such
// as an array, refuses the call before anything is run.
bool ModelObject::addColumb(const ClassInfo& cls, const std::string& name, const std::string& type,
                            const Value& defaultValue) {
    bool literalOk = false;
    const std::string literal = sqlLiteral(defaultValue, &literalOk);
    if (!isIdentifier(name) || !isIdentifier(type) || !literalOk) {
        rejected("column", name + " " + type);
        return false;
    }
    return excuteUpdateWithSql(cls, "alter table " + quoted(cls.name()) + " add " + quoted(name) + " " +
                                        type + " default " + literal);
}

// SQLite keeps this number once per database, not per table, so classes whose queues open the same
// database share it. It is 0 in a new database, and a missing queue gives 0 too.
int ModelObject::userVersion(const ClassInfo& cls) {
    return static_cast<int>(queryInteger(cls, "pragma user_version", "user_version"));
}

bool ModelObject::setUserVersion(const ClassInfo& cls, int version) {
    return excuteUpdateWithSql(cls, "pragma user_version=" + std::to_string(version));
}

// ---- Instance side.

bool ModelObject::insert() {
    // Columns a and b give (`a`,`b`) values (:a,:b), and the placeholders are matched by name to
    // the keys of storedValues(). Id is not listed, so SQLite assigns it, and a second insert() of
    // the same object adds another row.
    const ClassInfo& cls = classInfo();
    auto queue = queueFor(cls);
    if (!queue) return false;
    const std::vector<std::string> columns = allColumbs();
    const std::string sql = "insert into " + quoted(tableName()) + " (" + joined(columns, ",", quoted) +
                            ") values (" +
                            joined(columns, ",", [](const std::string& name) { return ":" + name; }) + ")";
    const ValueDictionary values = storedValues();
    bool ok = false;
    queue->inDatabase([&](SQLiteDatabase& db) {
        ok = db.executeUpdate(sql, values);
        // The row number is fetched in the same block as the insert, before later work on the
        // connection can change it. A failed insert leaves the old Id in place.
        if (ok) setId(db.lastInsertRowId());
    });
    return ok;
}

// The object itself is returned in each case, so the result does not tell whether a row was found;
// without one the members keep their values.
ModelObject& ModelObject::fillWithId(long long id) {
    auto queue = queueFor(classInfo());
    if (!queue) return *this;
    queue->inDatabase([&](SQLiteDatabase& db) {
        auto rows = db.executeQuery("select * from " + quoted(tableName()) + " where Id = ?", {Value(id)});
        if (rows && rows->next()) fillFromRow(*rows);
    });
    return *this;
}

// Only the row goes. The object keeps its members and its Id.
bool ModelObject::remove() {
    return runUpdate(classInfo(), "delete from " + quoted(tableName()) + " where Id = ?", {Value(Id())});
}

// Writes all stored columns from the members, changed or not, in the form `a` = :a, `b` = :b.
bool ModelObject::update() {
    const std::vector<std::string> columns = allColumbs();
    ValueDictionary values = storedValues();
    // Supplies :Id for the where clause, which storedValues() leaves out.
    values["Id"] = Value(Id());
    const std::string sql =
        "update " + quoted(tableName()) + " set " +
        joined(columns, ",", [](const std::string& name) { return " " + quoted(name) + " = :" + name; }) +
        " where Id = :Id";
    auto queue = queueFor(classInfo());
    if (!queue) return false;
    bool ok = false;
    queue->inDatabase([&](SQLiteDatabase& db) { ok = db.executeUpdate(sql, values); });
    return ok;
}

// Changes the row only. The member of this object keeps its old value, and a later update() would
// write that one back unless it is set as well.
bool ModelObject::updateProperty(const std::string& name, const Value& value) {
    if (!isStoredColumn(classInfo(), name)) {
        rejected("property", name);
        return false;
    }
    return runUpdate(classInfo(),
                     "update " + quoted(tableName()) + " set " + quoted(name) + " = ? where Id = ?",
                     {value, Value(Id())});
}

// One refused key stops the whole update before any SQL is run. As in updateProperty(), the
// members of the object are not touched.
bool ModelObject::updateValuesForProprtiesWithDictionary(const ValueDictionary& values) {
    if (values.empty()) return false;
    std::vector<std::string> keys;
    for (const auto& [key, value] : values) {
        if (!isStoredColumn(classInfo(), key) || !isIdentifier(key)) {
            rejected("property", key);
            return false;
        }
        keys.push_back(key);
    }
    ValueArray arguments;
    // This runs over the same unchanged dictionary as the loop that gathered the keys, so each
    // argument meets its own question mark. The Id comes last, for the where clause.
    for (const auto& [key, value] : values) arguments.push_back(value);
    arguments.push_back(Value(Id()));
    return runUpdate(classInfo(),
                     "update " + quoted(tableName()) + " set " +
                         joined(keys, ",", [](const std::string& name) { return quoted(name) + "=?"; }) +
                         " where Id = ?",
                     arguments);
}

// The dictionary counterpart of RowReader::fill(): a change to how nulls, unknown names or Id are
// treated has to be made in both.
void ModelObject::setValuesForKeysWithProperties(const ValueDictionary& row) {
    const ClassInfo& cls = classInfo();
    for (const PropertyInfo* property : cls.properties(true, kBaseName)) {
        auto found = row.find(property->name);
        // A missing or null entry keeps the member's present value, so an object that was filled
        // before can hold on to older values.
        if (found == row.end() || found->second.isNull()) continue;
        property->set(*this, found->second);
    }
    auto id = row.find("Id");
    if (id != row.end() && !id->second.isNull()) setId(id->second.longLongValue());
}

Value ModelObject::valueForKey(const std::string& key) const {
    // Id is not among the described properties, so it is answered here before the class is asked.
    if (key == "Id") return Value(Id());
    return classInfo().valueForKey(*this, key);
}

void ModelObject::setValue(const Value& value, const std::string& key) {
    // There is no null test here, unlike in setValuesForKeysWithProperties(): whatever number the
    // value converts to becomes the Id.
    if (key == "Id") {
        setId(value.longLongValue());
        return;
    }
    classInfo().setValueForKey(*this, key, value);
}
