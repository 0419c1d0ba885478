#include "ZBModel.h"

#include <mutex>
#include <unordered_map>

#include "Log.h"
#include "SQLiteDatabaseQueue.h"

namespace {

std::string columnList(const std::vector<std::string>& columns, bool parameters) {
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) text += ",";
        text += parameters ? "?" : ModelObject::quoted(columns[i]);
    }
    return text;
}

// The content write of a class, with one "?" per stored property in declaration order; built once per
// class, as a refresh writes many records of one class.
const std::string& insertOrReplaceSql(const ModelObject& record) {
    static std::mutex mutex;
    static std::unordered_map<const ClassInfo*, std::string> texts;
    const ClassInfo& cls = record.classInfo();
    std::lock_guard<std::mutex> lock(mutex);
    auto [at, added] = texts.try_emplace(&cls);
    if (added) {
        const std::vector<std::string> columns = record.allColumbs();
        at->second = "insert or replace into " + ModelObject::quoted(record.tableName()) + " (" +
                     columnList(columns, false) + ") values (" + columnList(columns, true) + ")";
    }
    return at->second;  // elements of an unordered_map keep their place
}

// The stored properties' values in the order of the statement's columns.
ValueArray storedValueList(const ModelObject& record) {
    ValueArray values;
    for (const PropertyInfo* property : record.classInfo().properties(true, "ModelObject"))
        values.push_back(property->get(record));
    return values;
}

}  // namespace

const ClassInfo& ZBModel::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<ZBModel>("ZBModel", &ModelObject::staticClassInfo()).build();
    return info;
}

namespace {
const ClassRegistration registration(ZBModel::staticClassInfo());
}  // namespace

bool ZBModel::insertOrReplace() {
    auto queue = queueFor(classInfo());
    if (!queue) return false;
    const std::string& sql = insertOrReplaceSql(*this);
    const ValueArray values = storedValueList(*this);
    bool ok = false;
    queue->inDatabase([&](SQLiteDatabase& db) {
        ok = db.executeUpdate(sql, values);
        // A failed write must not take another row's id.
        if (ok) setId(db.lastInsertRowId());
    });
    return ok;
}

bool ZBModel::insertOrReplace(SQLiteDatabase& db) {
    return insertOrReplaceRecord(db, *this);
}

bool ZBModel::insertOrReplaceRecord(SQLiteDatabase& db, ModelObject& record) {
    if (!db.executeUpdate(insertOrReplaceSql(record), storedValueList(record))) return false;
    record.setId(db.lastInsertRowId());
    return true;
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
    auto queue = queueFor(cls);
    if (!queue) return;
    queue->inDatabase([&](SQLiteDatabase& db) {
        const bool began = useTransaction && db.beginTransaction();
        for (const auto& object : objects) {
            if (!object) continue;
            insertOrReplaceRecord(db, *object);
        }
        if (began && !db.commit()) db.rollback();
    });
}
