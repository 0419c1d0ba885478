#pragma once
// PLXDataBase: the request framework's thin layer over SQLite for one database file: open and close, run
// SQL text, run parameterised queries and updates reusing one prepared statement per SQL text, and hand
// out result sets. Failures are written to the console and answered with false or none; nothing throws.
//
// Values bind by kind: null as NULL, data as a blob, booleans and integers as integers, reals as reals,
// texts as text, arrays and dictionaries as their description text.
//
// Threading: none inside. One caller at a time (the disk cache serialises every call with its semaphore).
// At most one result set per SQL text may be in use at a time, since they share the prepared statement.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PLXStatement.h"
#include "Value.h"

struct sqlite3;
class PLXResultSet;

class PLXDataBase : public std::enable_shared_from_this<PLXDataBase> {
public:
    static std::shared_ptr<PLXDataBase> create(std::string path);
    explicit PLXDataBase(std::string path);
    ~PLXDataBase();
    PLXDataBase(const PLXDataBase&) = delete;
    PLXDataBase& operator=(const PLXDataBase&) = delete;

    const std::string& path() const { return path_; }
    bool open();
    bool close();
    std::shared_ptr<PLXStatement> prepareStatementWithSql(const std::string& sql);
    void bindObject(const Value& value, int index, sqlite3_stmt* stmt);
    bool excuteSql(const std::string& sql);
    // A result set positioned before the first row, or none.
    std::shared_ptr<PLXResultSet> excuteQuery(const std::string& sql, const ValueArray& parameters = {});
    bool excuteUpdate(const std::string& sql, const ValueArray& parameters = {});
    void closeResultSet(const PLXResultSet& resultSet);
    bool dbIsAvialable() const;
    int lastErrorCode() const;
    std::string lastErrorMsg() const;

private:
    void bindParameters(sqlite3_stmt* stmt, const ValueArray& parameters);

    sqlite3* db_ = nullptr;
    std::string path_;
    std::map<std::string, sqlite3_stmt*> cachedStatement_;
    std::map<std::string, std::weak_ptr<PLXResultSet>> resultSets_;
    bool dbIsClosing_ = false;
};
