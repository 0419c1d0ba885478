#pragma once
// SQLiteRepeatedUpdate: one insert or update statement held for a run of executions (the rows of a batch
// write), its values bound by position straight from the caller's data, without a Value per cell. It
// borrows the database's kept statement of the text (a statement of its own while that one is in use),
// resets it after each run and gives it back when destroyed. A statement that changes the schema goes
// through SQLiteDatabase::executeUpdate instead.
//
// A text or blob cell is bound without a copy and must stay valid until `run` returns. Nothing is
// cleared between runs: every parameter is bound again before each one.
//
// Threading: as SQLiteDatabase: made, used and destroyed inside one block of the database's queue.
#include <memory>
#include <string>

#include "PropertyRegistry.h"
#include "SQLiteDatabase.h"
#include "Value.h"

class SQLiteRepeatedUpdate {
public:
    SQLiteRepeatedUpdate(SQLiteDatabase& db, const std::string& sql);
    ~SQLiteRepeatedUpdate();
    SQLiteRepeatedUpdate(const SQLiteRepeatedUpdate&) = delete;
    SQLiteRepeatedUpdate& operator=(const SQLiteRepeatedUpdate&) = delete;

    // False when the statement could not be prepared (the database's error tells why).
    bool isValid() const { return statement_ != nullptr; }
    int parameterCount() const;
    // Binds the parameter at `index` (from 1).
    void bind(int index, const StoredCell& cell);
    // The same from a Value, its text copied; an array or dictionary as its JSON text.
    void bind(int index, const Value& value);
    // Runs the statement with the values bound; false (the error recorded on the database) on failure.
    bool run();

private:
    SQLiteDatabase& db_;
    std::shared_ptr<SQLiteCachedStatement> statement_;
};
