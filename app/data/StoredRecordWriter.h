#pragma once
// StoredRecordWriter: writes records of one class to its table with one held statement, bound by
// position. For a class and form it works out once which property goes to which parameter; a record's
// typed members then go straight into the statement (no Value, no name look-up per cell). Members kept
// in another form (collections and lists of records, as their JSON text) go through the property's
// general getter, with the same stored result.
//
// Forms: a plain insert (the record gets a new row id), a write with the record's `Id` ("replace into",
// the row of that id replaced), the content write ("insert or replace", replacing the row that
// collides with a unique index) and the write if absent ("insert or ignore", keeping that row).
//
// Threading: made, used and destroyed inside one block of the class's database queue.
#include <string>
#include <vector>

#include "ModelObject.h"
#include "PropertyRegistry.h"
#include "SQLiteRepeatedUpdate.h"

class StoredRecordWriter {
public:
    enum class Form { Insert, ReplaceById, InsertOrReplace, InsertOrIgnore };

    StoredRecordWriter(SQLiteDatabase& db, const ClassInfo& cls, Form form);

    // False when the statement could not be prepared (say a stored property the table lacks).
    bool isValid() const { return update_.isValid(); }
    // Writes a record of the writer's class; on success its `Id` becomes the written row's id (on failure
    // it stays as it was and the database tells the error).
    bool write(ModelObject& record);

    // The statement text of a class and form (built once per class and form).
    static const std::string& sql(const ClassInfo& cls, Form form);

private:
    struct Plan {
        std::string sql;
        std::vector<const PropertyInfo*> properties;  // parameter i + 1 (+ 1 more after `Id`)
    };
    static const Plan& planFor(const ClassInfo& cls, Form form);

    SQLiteDatabase& db_;
    const Plan& plan_;
    const bool withId_;
    SQLiteRepeatedUpdate update_;
};
