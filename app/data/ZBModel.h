#pragma once
// ZBModel: the base of every stored record. Adds to ModelObject the building of records from server
// dictionaries, the content-based write `insertOrReplace` (it replaces the row that collides with the
// table's unique index, so the record gets a new `Id`; a table without a unique index gains a row), and
// ordered listing.
//
// ZBModelClass<T> sits between ZBModel and a record class T: it answers T's class object and gives T
// the class-side operations without the class argument, typed for T (`ZBExamModel::listAllObjects()`).
//
// Threading: as ModelObject: the store operations block their caller until they have run on the
// database's serial queue and must not be started from inside a block of that queue.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ModelObject.h"

class ZBModel : public ModelObject {
public:
    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    // Writes the record by content; `Id` takes the new row id when the write succeeded (and stays as it
    // was when it failed). False when the statement failed or the class has no database.
    bool insertOrReplace();
    // The same write on a database the caller already holds (inside a transaction of its queue).
    bool insertOrReplace(SQLiteDatabase& db);
    // The same write of any stored record: one statement per class, prepared once (the database keeps
    // it) and bound by position.
    static bool insertOrReplaceRecord(SQLiteDatabase& db, ModelObject& record);
    // Every stored property with its value (null for an unset one).
    ValueDictionary toJson() const;
    // A null value unsets the property; other values are set as given. Keys without a property are ignored.
    void setValue(const Value& value, const std::string& key) override;
    // Key-value coding of every entry (the body of `initWithDictionary`). A class whose server keys differ
    // from its property names lists them in `modelCustomPropertyMapper`: a mapped property is set from its
    // server key only, and the other properties by their own names.
    void setValuesWithDictionary(const ValueDictionary& dictionary);
    // Property name → server key, for the properties whose key differs; none by default.
    virtual std::map<std::string, std::string> modelCustomPropertyMapper() const { return {}; }

    // Ascending (resp. descending) by `order`, a stored column; empty for any other order text.
    static ObjectList listAllObjectsOrderby(const ClassInfo& cls, const std::string& order);
    static ObjectList listAllObjectsDescOrderby(const ClassInfo& cls, const std::string& order);
    // As saveModelObjectsInArray, but each record is written by content ("insert or replace", no `Id`).
    static void saveModalObjectsInArray(const ClassInfo& cls, const ObjectList& objects, bool useTransaction);
    static void saveModalObjectsInArray(const ClassInfo& cls, std::size_t count, const RecordAt& recordAt,
                                        bool useTransaction);
};

template <class T>
class ZBModelClass : public ZBModel {
public:
    using List = std::vector<std::shared_ptr<T>>;

    const ClassInfo& classInfo() const override { return T::staticClassInfo(); }
    static const ClassInfo& cls() { return T::staticClassInfo(); }

    static std::shared_ptr<T> initWithDictionary(const ValueDictionary& dictionary) {
        auto record = std::make_shared<T>();
        record->setValuesWithDictionary(dictionary);
        return record;
    }
    static std::shared_ptr<T> initWithProperties(const ValueDictionary& row) {
        auto record = std::make_shared<T>();
        record->setValuesForKeysWithProperties(row);
        return record;
    }
    static std::shared_ptr<T> object() { return std::make_shared<T>(); }
    static std::shared_ptr<T> objectWithId(long long id) {
        return std::dynamic_pointer_cast<T>(ModelObject::objectWithId(cls(), id));
    }
    static bool removeObjectWithId(long long id) { return ModelObject::removeObjectWithId(cls(), id); }
    static bool removeAll() { return ModelObject::removeAll(cls()); }
    static bool removeObjectsWithProperty(const std::string& name, const Value& value) {
        return ModelObject::removeObjectsWithProperty(cls(), name, value);
    }
    static long count() { return ModelObject::count(cls()); }
    static long countOfProperty(const std::string& name) { return ModelObject::countOfProperty(cls(), name); }
    static long countWithCriteria(const std::string& criteria, const ValueArray& arguments = {}) {
        return ModelObject::countWithCriteria(cls(), criteria, arguments);
    }
    static long maxId() { return ModelObject::maxId(cls()); }
    static long max(const std::string& column) { return ModelObject::max(cls(), column); }
    static std::vector<long long> listAllIds() { return ModelObject::listAllIds(cls()); }
    static std::vector<long long> listAllIdsFrom(int offset, int count) {
        return ModelObject::listAllIdsFrom(cls(), offset, count);
    }
    static std::vector<long long> listAllIdsFrom(int offset, int count, const std::string& orderby) {
        return ModelObject::listAllIdsFrom(cls(), offset, count, orderby);
    }
    static List listAllObjects() { return typed(ModelObject::listAllObjects(cls())); }
    static List listAllObjectsFrom(int offset, int count) {
        return typed(ModelObject::listAllObjectsFrom(cls(), offset, count));
    }
    static List listAllObjectsFrom(int offset, int count, const std::string& orderby) {
        return typed(ModelObject::listAllObjectsFrom(cls(), offset, count, orderby));
    }
    static List findObjectsByProperty(const std::string& name, const Value& value,
                                      const std::string& orderBy = {}) {
        return typed(ModelObject::findObjectsByProperty(cls(), name, value, orderBy));
    }
    static List listAllObjectsOrderby(const std::string& order) {
        return typed(ZBModel::listAllObjectsOrderby(cls(), order));
    }
    static List listAllObjectsDescOrderby(const std::string& order) {
        return typed(ZBModel::listAllObjectsDescOrderby(cls(), order));
    }
    static void initTable() { ModelObject::initTable(cls()); }
    static bool isTableExists() { return ModelObject::isTableExists(cls()); }
    static void unRegisteDatabase() { ModelObject::unRegisteDatabase(cls()); }
    static std::string tableSql() { return ModelObject::tableSql(cls()); }
    static std::string tableName() { return cls().name(); }
    static List excuteQueryWithCriteria(const std::string& criteria, const ValueArray& arguments = {}) {
        return typed(ModelObject::excuteQueryWithCriteria(cls(), criteria, arguments));
    }
    static List excuteQueryWithColumns(const std::vector<std::string>& columns, const std::string& criteria,
                                       const ValueArray& arguments = {}) {
        return typed(ModelObject::excuteQueryWithColumns(cls(), columns, criteria, arguments));
    }
    static std::vector<ValueDictionary> excuteQueryWithSql(const std::string& sql,
                                                           const ValueArray& arguments = {}) {
        return ModelObject::excuteQueryWithSql(cls(), sql, arguments);
    }
    static bool excuteUpdateWithSql(const std::string& sql, const ValueArray& arguments = {}) {
        return ModelObject::excuteUpdateWithSql(cls(), sql, arguments);
    }
    static bool drop() { return ModelObject::drop(cls()); }
    static bool dropIndex(const std::string& indexName) { return ModelObject::dropIndex(cls(), indexName); }
    static void inDatabase(const DatabaseBlock& block) { ModelObject::inDatabase(cls(), block); }
    static void inTransaction(const TransactionBlock& block) { ModelObject::inTransaction(cls(), block); }
    static void inDeferredTransaction(const TransactionBlock& block) {
        ModelObject::inDeferredTransaction(cls(), block);
    }
    static void saveModelObjectsInArray(const List& objects, bool useTransaction = true) {
        ModelObject::saveModelObjectsInArray(cls(), objects.size(), recordAt(objects), useTransaction);
    }
    static void saveModalObjectsInArray(const List& objects, bool useTransaction = true) {
        ZBModel::saveModalObjectsInArray(cls(), objects.size(), recordAt(objects), useTransaction);
    }
    static bool setIndexIdSequence(int value) { return ModelObject::setIndexIdSequence(cls(), value); }
    static bool addUniqueIndex(const std::string& indexName, const std::vector<std::string>& columns) {
        return ModelObject::addUniqueIndex(cls(), indexName, columns);
    }
    static std::vector<std::string> allColumbs() { return ModelObject::allColumbs(cls()); }
    static bool addColumb(const std::string& column) { return ModelObject::addColumb(cls(), column); }
    static bool addColumb(const std::string& name, const std::string& type) {
        return ModelObject::addColumb(cls(), name, type);
    }
    static bool addColumb(const std::string& name, const std::string& type, const Value& defaultValue) {
        return ModelObject::addColumb(cls(), name, type, defaultValue);
    }
    static int userVersion() { return ModelObject::userVersion(cls()); }
    static bool setUserVersion(int version) { return ModelObject::setUserVersion(cls(), version); }

private:
    static List typed(ObjectList objects) {
        List result;
        result.reserve(objects.size());
        for (auto& object : objects) {
            if (!object) continue;
            // The store makes records of T's class, which answer T's class object: no dynamic cast needed.
            if (&object->classInfo() == &cls()) {
                result.push_back(std::static_pointer_cast<T>(std::move(object)));
            } else if (auto record = std::dynamic_pointer_cast<T>(std::move(object))) {
                result.push_back(std::move(record));
            }
        }
        return result;
    }
    // The records of a typed list as a batch write reads them (no copy of the list).
    static RecordAt recordAt(const List& objects) {
        return [&objects](std::size_t i) -> ModelObject* { return objects[i].get(); };
    }
};
