#pragma once
// Small readers of a database file for the tests of the store (what is really stored, read past the
// registry), with the temporary app container they run in.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>
#include <string>
#include <vector>

#include "NSFileManager.h"
#include "SQLiteDatabaseQueue.h"
#include "TemporaryContainer.h"
#include "ZBDatabaseManager.h"

// Reads a file through its own queue (not the registry's), so a test sees what is really stored.
inline std::vector<ValueDictionary> rowsOf(const std::string& path, const std::string& sql,
                                           const ValueArray& args = {}) {
    std::vector<ValueDictionary> rows;
    auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(path);
    if (!queue) return rows;
    queue->inDatabase([&](SQLiteDatabase& db) {
        auto result = db.executeQuery(sql, args);
        while (result && result->next()) rows.push_back(result->resultDictionary());
    });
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
