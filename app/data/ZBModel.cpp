#include "ZBModel.h"

#include "Log.h"
#include "SQLiteDatabaseQueue.h"

namespace {

std::string columnList(const std::vector<std::string>& columns, bool parameters) {
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) text += ",";
        text += parameters ? ":" + columns[i] : ModelObject::quoted(columns[i]);
    }
    return text;
}

std::string insertOrReplaceSql(const ModelObject& record) {
    const std::vector<std::string> columns = record.allColumbs();
    return "insert or replace into " + ModelObject::quoted(record.tableName()) + " (" +
           columnList(columns, false) + ") values (" + columnList(columns, true) + ")";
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
    const std::string sql = insertOrReplaceSql(*this);
    const ValueDictionary values = storedValues();
    bool ok = false;
    queue->inDatabase([&](SQLiteDatabase& db) {
        ok = db.executeUpdate(sql, values);
        // A failed write must not take another row's id.
        if (ok) setId(db.lastInsertRowId());
    });
    return ok;
}

bool ZBModel::insertOrReplace(SQLiteDatabase& db) {
    if (!db.executeUpdate(insertOrReplaceSql(*this), storedValues())) return false;
    setId(db.lastInsertRowId());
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
            if (db.executeUpdate(insertOrReplaceSql(*object), object->storedValues()))
                object->setId(db.lastInsertRowId());
        }
        if (began && !db.commit()) db.rollback();
    });
}
