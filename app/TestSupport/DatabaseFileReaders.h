#pragma once
// Small readers of a database file for the tests of the store (what is really stored, read past the
// registry), with the temporary app container they run in.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <set>
#include <string>
#include <vector>

#include "NSFileManager.h"
#include "SQLiteDatabaseQueue.h"
#include "TemporaryContainer.h"
#include "ZBDatabaseManager.h"

// Reads a file past the registry, so a test sees what is really stored: as the bytes are, without a lock
// (the app holds the account file's lock while it runs) and without a journal. Texts and numbers only.
inline std::vector<ValueDictionary> rowsOf(const std::string& path, const std::string& sql,
                                           const ValueArray& args = {}) {
    std::vector<ValueDictionary> rows;
    int rc = SQLITE_OK;
    sqlite3* db = SQLiteDatabase::openImmutable(path, &rc);
    sqlite3_stmt* raw = nullptr;
    if (rc == SQLITE_OK && sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) == SQLITE_OK && raw) {
        for (std::size_t i = 0; i < args.size(); ++i) {
            const Value& arg = args[i];
            const int at = static_cast<int>(i) + 1;
            if (arg.isString())
                sqlite3_bind_text(raw, at, arg.string().c_str(), -1, SQLITE_TRANSIENT);
            else if (arg.isNull())
                sqlite3_bind_null(raw, at);
            else
                sqlite3_bind_int64(raw, at, arg.longLongValue());
        }
        auto statement = std::make_shared<SQLiteCachedStatement>();
        statement->statement = raw;
        statement->inUse = true;
        statement->retired = true;  // finalized by the result set
        SQLiteResultSet result(statement);
        while (result.next()) rows.push_back(result.resultDictionary());
    }
    sqlite3_close_v2(db);
    return rows;
}

inline std::set<std::string> namesOf(const std::string& path, const std::string& type) {
    std::set<std::string> names;
    for (const auto& row :
         rowsOf(path, "select name from sqlite_master where type = ? and name not like 'sqlite_%'",
                {Value(type)})) {
        names.insert(row.at("name").string());
    }
    return names;
}

inline std::vector<std::string> columnsOf(const std::string& path, const std::string& table) {
    std::vector<std::string> columns;
    for (const auto& row :
         rowsOf(path, "select name from pragma_table_info(?) order by cid", {Value(table)})) {
        columns.push_back(row.at("name").string());
    }
    return columns;
}
