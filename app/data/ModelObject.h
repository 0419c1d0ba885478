#pragma once
// ModelObject: maps a class of records onto one SQLite table named after the class: an `Id` INTEGER
// PRIMARY KEY AUTOINCREMENT column and one untyped column per stored property (the properties the class
// and its superclasses declare, below ModelObject, in declaration order). It gives the class and its
// instances the operations to create the table, write, read, count and delete rows, run raw SQL and run
// blocks or transactions on the table's database.
//
// Which database a class uses is decided by ZBDatabaseManager (looked up by the table name at every
// operation). A class that is not registered there answers false, 0, none or an empty list and touches
// no file; so does every operation whose statement fails.
//
// Class-side operations take the class object (`ClassInfo`) first; record classes reach them without it
// through ZBModelClass<T> (ZBModel.h): `ZBExamModel::count()`.
//
// Nothing a caller passes changes what a statement does: values are always bound, property, column and
// index names must be stored properties (or `Id`) resp. plain identifiers and are quoted, an order text
// must read `<column> [asc|desc]`, and criteria and raw SQL take "?" placeholders with their arguments.
//
// Threading: every operation blocks its caller until its statements have run on the database's serial
// queue. It must not be started from inside a block already running on that queue (`inDatabase` and the
// transactions): such a nested call is refused and logged, and answers the default result.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PropertyRegistry.h"
#include "SQLiteDatabase.h"
#include "Value.h"

class SQLiteDatabaseQueue;
class SQLiteResultSet;

class ModelObject : public KeyValueObject {
public:
    using DatabaseBlock = std::function<void(SQLiteDatabase&)>;
    using TransactionBlock = std::function<void(SQLiteDatabase&, bool& rollback)>;
    using ObjectList = std::vector<std::shared_ptr<ModelObject>>;

    ModelObject() = default;
    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    long long Id() const { return Id_; }
    void setId(long long value) { Id_ = value; }

    // ---- Class side.
    static std::shared_ptr<ModelObject> object(const ClassInfo& cls);
    static std::shared_ptr<ModelObject> objectWithId(const ClassInfo& cls, long long id);
    static bool removeObjectWithId(const ClassInfo& cls, long long id);
    // Deletes every row and resets the table's AUTOINCREMENT sequence (the next row gets `Id` 1).
    static bool removeAll(const ClassInfo& cls);
    static bool removeObjectsWithProperty(const ClassInfo& cls, const std::string& name, const Value& value);
    static long count(const ClassInfo& cls);
    static long countOfProperty(const ClassInfo& cls, const std::string& name);
    // `criteria` follows "select count(*) as c from <table> " (a where clause, an order clause or both),
    // with "?" for each argument.
    static long countWithCriteria(const ClassInfo& cls, const std::string& criteria,
                                  const ValueArray& arguments = {});
    static long maxId(const ClassInfo& cls);
    static long max(const ClassInfo& cls, const std::string& column);
    static std::vector<long long> listAllIds(const ClassInfo& cls);
    static std::vector<long long> listAllIdsFrom(const ClassInfo& cls, int offset, int count);
    static std::vector<long long> listAllIdsFrom(const ClassInfo& cls, int offset, int count,
                                                 const std::string& orderby);
    static ObjectList listAllObjects(const ClassInfo& cls);
    static ObjectList listAllObjectsFrom(const ClassInfo& cls, int offset, int count);
    static ObjectList listAllObjectsFrom(const ClassInfo& cls, int offset, int count,
                                         const std::string& orderby);
    static ObjectList findObjectsByProperty(const ClassInfo& cls, const std::string& name,
                                            const Value& value);
    // An empty order text adds no order clause.
    static ObjectList findObjectsByProperty(const ClassInfo& cls, const std::string& name, const Value& value,
                                            const std::string& orderBy);
    static void initTable(const ClassInfo& cls);
    static bool isTableExists(const ClassInfo& cls);
    static void unRegisteDatabase(const ClassInfo& cls);
    static std::string tableSql(const ClassInfo& cls);
    static std::string tableName(const ClassInfo& cls) { return cls.name(); }
    // `criteria` follows "select * from <table> ", with "?" for each argument. Answers records.
    static ObjectList excuteQueryWithCriteria(const ClassInfo& cls, const std::string& criteria,
                                              const ValueArray& arguments = {});
    // As excuteQueryWithCriteria, but reading only the named columns (stored properties or `Id`; none
    // when one is not) and always `Id`: the records' other properties keep their defaults, and a record
    // written back replaces its own row. For lists that show a few fields of many records.
    static ObjectList excuteQueryWithColumns(const ClassInfo& cls, const std::vector<std::string>& columns,
                                             const std::string& criteria, const ValueArray& arguments = {});
    // The same records handed to `receive` one by one as their rows are read, without a list of them all
    // (for a caller that sorts them into lists of its own). `receive` runs on the database's queue, inside
    // the read: it must not use the store. False (and nothing received) when the read was refused.
    static bool excuteQueryWithColumns(const ClassInfo& cls, const std::vector<std::string>& columns,
                                       const std::string& criteria, const ValueArray& arguments,
                                       const std::function<void(std::shared_ptr<ModelObject>)>& receive);
    // A whole statement with "?" placeholders, run on the class's database. Answers row dictionaries.
    static std::vector<ValueDictionary> excuteQueryWithSql(const ClassInfo& cls, const std::string& sql,
                                                           const ValueArray& arguments = {});
    static bool excuteUpdateWithSql(const ClassInfo& cls, const std::string& sql,
                                    const ValueArray& arguments = {});
    static bool drop(const ClassInfo& cls);
    static bool dropIndex(const ClassInfo& cls, const std::string& indexName);
    static void inDatabase(const ClassInfo& cls, const DatabaseBlock& block);
    static void inTransaction(const ClassInfo& cls, const TransactionBlock& block);
    static void inDeferredTransaction(const ClassInfo& cls, const TransactionBlock& block);
    static void saveModelObjectsInArray(const ClassInfo& cls, const ObjectList& objects);
    // Writes each record (a replace of its row when its `Id` is set, else an insert); a failing row
    // leaves the others written. Inside one exclusive transaction when `useTransaction` is set.
    static void saveModelObjectsInArray(const ClassInfo& cls, const ObjectList& objects, bool useTransaction);
    // The record at an index of a caller's list (nullptr: none there): how a typed list is written
    // without a copy of it as an ObjectList.
    using RecordAt = std::function<ModelObject*(std::size_t)>;
    static void saveModelObjectsInArray(const ClassInfo& cls, std::size_t count, const RecordAt& recordAt,
                                        bool useTransaction);
    static bool setIndexIdSequence(const ClassInfo& cls, int value);
    // False when the index exists already or the rows break its uniqueness.
    static bool addUniqueIndex(const ClassInfo& cls, const std::string& indexName,
                               const std::vector<std::string>& columns);
    // The statements of addUniqueIndex, addColumb (name and optional type) and dropIndex, for a caller that
    // runs them on a database in hand; nullopt (logged) for a name they refuse.
    static std::optional<std::string> uniqueIndexSql(const ClassInfo& cls, const std::string& indexName,
                                                     const std::vector<std::string>& columns);
    static std::optional<std::string> addColumbSql(const ClassInfo& cls, const std::string& name,
                                                   const std::string& type = {});
    static std::optional<std::string> dropIndexSql(const std::string& indexName);
    static std::vector<std::string> allColumbs(const ClassInfo& cls);
    static std::vector<std::string> runtimeProperties(const ClassInfo& cls, bool recursive,
                                                      const std::string& baseClass);
    // `column` is a name, optionally followed by a type ("classNum", "classNum INTEGER").
    static bool addColumb(const ClassInfo& cls, const std::string& column);
    static bool addColumb(const ClassInfo& cls, const std::string& name, const std::string& type);
    static bool addColumb(const ClassInfo& cls, const std::string& name, const std::string& type,
                          const Value& defaultValue);
    static int userVersion(const ClassInfo& cls);
    static bool setUserVersion(const ClassInfo& cls, int version);

    // ---- Instance side.
    bool insert();
    ModelObject& fillWithId(long long id);
    bool remove();
    bool update();
    bool updateProperty(const std::string& name, const Value& value);
    // Sets each key of the dictionary on the receiver's row; false (and nothing written) when a key is
    // not a stored property.
    bool updateValuesForProprtiesWithDictionary(const ValueDictionary& values);
    std::string tableName() const { return classInfo().name(); }
    std::vector<std::string> properties() const { return allColumbs(classInfo()); }
    std::vector<std::string> allColumbs() const { return allColumbs(classInfo()); }
    void inDatabase(const DatabaseBlock& block) const { inDatabase(classInfo(), block); }
    void inTransaction(const TransactionBlock& block) const { inTransaction(classInfo(), block); }
    void inDeferredTransaction(const TransactionBlock& block) const {
        inDeferredTransaction(classInfo(), block);
    }
    // Fills the record from a row: the stored properties and `Id`; null and unknown columns are skipped.
    void setValuesForKeysWithProperties(const ValueDictionary& row);
    // The same from the current row of a result, cell by cell into the typed members (the store's own
    // reads go this way; the result is the record setValuesForKeysWithProperties makes of the row).
    void fillFromRow(const SQLiteResultSet& rows);

    // Key-value access by property name (`Id` included). Setting a key without a property does nothing.
    Value valueForKey(const std::string& key) const;
    virtual void setValue(const Value& value, const std::string& key);

    // ---- Shared with ZBModel.
    static std::shared_ptr<SQLiteDatabaseQueue> queueFor(const ClassInfo& cls);
    // The stored properties with their current values (named parameters of a write).
    ValueDictionary storedValues() const;
    // A new record of `cls` filled from a row; nullptr when the class cannot be made.
    static std::shared_ptr<ModelObject> objectFromRow(const ClassInfo& cls, const ValueDictionary& row);
    // Checks a column name against the stored properties (plus `Id`).
    static bool isStoredColumn(const ClassInfo& cls, const std::string& name);
    // "`name`" (a quoted identifier).
    static std::string quoted(const std::string& name);
    // "`col` ASC" for an order text "<column> [asc|desc]"; nullopt (and a warning) for anything else.
    static std::optional<std::string> orderClause(const ClassInfo& cls, const std::string& order);
    // The records of a query's rows. Records of one query are made in shared blocks: a block's memory
    // is freed when the last of its records is.
    static ObjectList queryObjects(const ClassInfo& cls, const std::string& sql, const ValueArray& arguments);
    // The same, each record handed to `receive` (on the database's queue) as its row is read.
    static void queryObjects(const ClassInfo& cls, const std::string& sql, const ValueArray& arguments,
                             const std::function<void(std::shared_ptr<ModelObject>)>& receive);

protected:
    // How a batch write puts each record: by its row (a replace of the row of its `Id` when that is set,
    // else an insert) or by content ("insert or replace", replacing the row that collides with the table's
    // unique index).
    enum class WriteForm { ByRow, ByContent };
    // The batch write of both forms: each record's `Id` becomes its written row's; a failing row leaves
    // the others written. Inside one exclusive transaction when `useTransaction` is set.
    static void writeRecords(const ClassInfo& cls, std::size_t count, const RecordAt& recordAt,
                             bool useTransaction, WriteForm form);

private:
    long long Id_ = 0;
};
