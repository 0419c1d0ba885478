/*
 * Saves records through one SQL text per class and form, built on first use and cached as a plan.
 * The plan's property list fixes both the column order in that text and the binding order in
 * write, so the two must change together. A write binds the record's values, runs the held
 * statement and then stores the row id in the record.
 */
#include "StoredRecordWriter.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

std::string formVerb(StoredRecordWriter::Form form) {
    switch (form) {
        case StoredRecordWriter::Form::ReplaceById:
            return "replace into ";
        case StoredRecordWriter::Form::InsertOrReplace:
            return "insert or replace into ";
        case StoredRecordWriter::Form::InsertOrIgnore:
            return "insert or ignore into ";
        default:
            return "insert into ";
    }
}

}  // namespace

// The map holds plans by pointer under a mutex, so the returned reference stays valid after the
// lock is released and while other plans are added.
const StoredRecordWriter::Plan& StoredRecordWriter::planFor(const ClassInfo& cls, Form form) {
    static std::mutex mutex;
    static std::map<std::pair<const ClassInfo*, Form>, std::unique_ptr<Plan>> plans;
    std::lock_guard<std::mutex> lock(mutex);
    auto& plan = plans[{&cls, form}];
    if (!plan) {
        plan = std::make_unique<Plan>();
        plan->properties = cls.properties(true, ModelObject::staticClassInfo().name());
        std::string columns, parameters;
        auto add = [&](const std::string& name) {
            if (!columns.empty()) {
                columns += ",";
                parameters += ",";
            }
            columns += ModelObject::quoted(name);
            parameters += "?";
        };
        // With properties a and b, this form yields columns Id, a, b and three question marks;
        // write then binds Id at 1, a at 2 and b at 3.
        if (form == Form::ReplaceById) add("Id");
        for (const PropertyInfo* property : plan->properties) add(property->name);
        plan->sql = formVerb(form) + ModelObject::quoted(cls.name()) + " (" + columns + ") values (" +
                    parameters + ")";
    }
    return *plan;  // never removed: class descriptions live as long as the program
}

const std::string& StoredRecordWriter::sql(const ClassInfo& cls, Form form) {
    return planFor(cls, form).sql;
}

// The member order matters: plan_ is declared before update_, whose construction reads plan_.sql.
StoredRecordWriter::StoredRecordWriter(SQLiteDatabase& db, const ClassInfo& cls, Form form)
    : db_(db), plan_(planFor(cls, form)), withId_(form == Form::ReplaceById), update_(db, plan_.sql) {}

bool StoredRecordWriter::write(ModelObject& record) {
    if (!update_.isValid()) return false;
    int index = 1;
    if (withId_) {
        StoredCell id;
        id.kind = StoredCell::Kind::Integer;
        id.integer = record.Id();
        update_.bind(index++, id);
    }
    StoredCell cell;
    for (const PropertyInfo* property : plan_.properties) {
        // A cell's text may belong to the record, so the record must stay unchanged until run
        // returns.
        if (property->cell && property->cell(record, cell)) {
            update_.bind(index, cell);
        } else {
            update_.bind(index, property->get(record));
        }
        ++index;
    }
    if (!update_.run()) return false;
    record.setId(db_.lastInsertRowId());
    return true;
}
