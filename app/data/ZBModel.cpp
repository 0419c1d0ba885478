/*
 * Builds stored records from server dictionaries, writes them by content and lists them in column
 * order. The single-record writes all end in insertOrReplaceRecord: one overload first enters the
 * queue of the record's class, the other uses a database the caller already holds. Batch saves go
 * to writeRecords with the by-content form, and both listings let orderClause check the order text
 * before it becomes part of the SQL.
 */
#include "ZBModel.h"

#include "Log.h"
#include "SQLiteDatabaseQueue.h"
#include "StoredRecordWriter.h"

const ClassInfo& ZBModel::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<ZBModel>("ZBModel", &ModelObject::staticClassInfo()).build();
    return info;
}

namespace {
// Runs during static initialization; the class info is a function-local static, so it is built on
// this first call whatever order the source files initialize in.
const ClassRegistration registration(ZBModel::staticClassInfo());
}  // namespace

bool ZBModel::insertOrReplace() {
    auto queue = queueFor(classInfo());
    if (!queue) return false;
    bool ok = false;
    // The block fills ok by reference, which works because inDatabase returns after the block has
    // run; ok stays false if the write fails.
    queue->inDatabase([&](SQLiteDatabase& db) { ok = insertOrReplaceRecord(db, *this); });
    return ok;
}

bool ZBModel::insertOrReplace(SQLiteDatabase& db) {
    return insertOrReplaceRecord(db, *this);
}

bool ZBModel::insertOrReplaceRecord(SQLiteDatabase& db, ModelObject& record) {
    // A failed write leaves the record's id alone, so it never takes another row's.
    return StoredRecordWriter(db, record.classInfo(), StoredRecordWriter::Form::InsertOrReplace)
        .write(record);
}

ValueDictionary ZBModel::toJson() const {
    return storedValues();
}

void ZBModel::setValue(const Value& value, const std::string& key) {
    ModelObject::setValue(value, key);
}

void ZBModel::setValuesWithDictionary(const ValueDictionary& dictionary) {
    const auto mapper = modelCustomPropertyMapper();
    if (mapper.empty()) {
        for (const auto& [key, value] : dictionary) setValue(value, key);
        return;
    }
    std::map<std::string, std::string> propertyForKey;
    // Turns property → key round to look up by server key. With {"a" → "b"}, an entry "b" sets
    // property a, while an entry "a" is dropped below because a is a mapped property. If two
    // properties name the same key, the later one in map order gets it.
    for (const auto& [property, key] : mapper) propertyForKey[key] = property;
    for (const auto& [key, value] : dictionary) {
        if (auto mapped = propertyForKey.find(key); mapped != propertyForKey.end()) {
            setValue(value, mapped->second);
        } else if (!mapper.contains(key)) {
            setValue(value, key);
        }
    }
}

ModelObject::ObjectList ZBModel::listAllObjectsOrderby(const ClassInfo& cls, const std::string& order) {
    auto clause = orderClause(cls, order);
    if (!clause) return {};
    return queryObjects(cls, "select * from " + quoted(cls.name()) + " order by " + *clause, {});
}

ModelObject::ObjectList ZBModel::listAllObjectsDescOrderby(const ClassInfo& cls, const std::string& order) {
    // The direction is fixed here, so the order text names only the column.
    if (order.find_first_of(" \t\n") != std::string::npos) {
        QLOG_WARN("ZBModel: order refused: \"" + order + "\"");
        return {};
    }
    auto clause = orderClause(cls, order);
    if (!clause) return {};
    return queryObjects(cls, "select * from " + quoted(cls.name()) + " order by " + *clause + " desc", {});
}

void ZBModel::saveModalObjectsInArray(const ClassInfo& cls, const ObjectList& objects, bool useTransaction) {
    saveModalObjectsInArray(
        cls, objects.size(), [&objects](std::size_t i) { return objects[i].get(); }, useTransaction);
}

void ZBModel::saveModalObjectsInArray(const ClassInfo& cls, std::size_t count, const RecordAt& recordAt,
                                      bool useTransaction) {
    writeRecords(cls, count, recordAt, useTransaction, WriteForm::ByContent);
}
