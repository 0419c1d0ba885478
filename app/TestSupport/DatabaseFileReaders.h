#pragma once
// Small readers of a database file for the tests of the store (what is really stored, read past the
// registry), with the temporary app container they run in.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <functional>
#include <optional>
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

// A small database naming its owner (`Owner`), with a row of the owner's (`Item`) and `notes` pages of notes:
// an account's file as the tests of the file's guard make it.
inline void makeOwnedFile(const std::string& path, const std::string& owner, int notes) {
    auto queue = SQLiteDatabaseQueue::databaseQueueWithPath(path);
    ASSERT_TRUE(queue);
    queue->inDatabase([&](SQLiteDatabase& db) {
        ASSERT_TRUE(db.executeUpdate("create table Owner (userId TEXT)"));
        ASSERT_TRUE(db.executeUpdate("insert into Owner values (?)", ValueArray{Value(owner)}));
        ASSERT_TRUE(db.executeUpdate("create table Item (owner TEXT, name TEXT)"));
        ASSERT_TRUE(db.executeUpdate("insert into Item values (?, ?)",
                                     ValueArray{Value(owner), Value(owner + "-first")}));
        ASSERT_TRUE(db.executeUpdate("create table Notes (text TEXT)"));
        for (int i = 0; i < notes; ++i)
            ASSERT_TRUE(db.executeUpdate("insert into Notes values (?)",
                                         ValueArray{Value(owner + std::string(3000, 'n'))}));
    });
}

// Takes a judged file at `path` as an account's store does, for files made by makeOwnedFile: an emptied, a
// damaged (or not whole) or another owner's file goes aside (kept once; `setAside` hears where and why) and
// a new one is made with the tables; the owner's own is taken as it is. Another's lock is not waited for.
// The file is judged and moved by ZBDatabaseManager::setAsideIfJudged, as the account's opener does: a copy
// that opened the file between the queue's look and the move goes on into the kept file, which is judged
// again for what it holds once that copy is done.
inline std::unique_ptr<SQLiteDatabase> openAsTheOwnersFile(
    const std::string& path, const std::string& owner,
    const std::function<void(const std::string& keptAs, ZBDatabaseManager::Aside why)>& setAside) {
    const ZBDatabaseManager::Judged judged = ZBDatabaseManager::sharedManager().setAsideIfJudged(
        path, [owner](const std::string& file) -> std::optional<ZBDatabaseManager::Aside> {
            if (NSFileManager::defaultManager().sizeAtPath(file) == 0)
                return ZBDatabaseManager::Aside::emptied;
            if (ZBDatabaseManager::isDamagedDatabase(file) || !ZBDatabaseManager::isSoundDatabase(file))
                return ZBDatabaseManager::Aside::damaged;
            if (ZBDatabaseManager::peekText(file, "select userId from Owner limit 1") !=
                std::optional<std::string>(owner))
                return ZBDatabaseManager::Aside::anotherAccount;
            return std::nullopt;
        });
    const std::optional<ZBDatabaseManager::Aside> why = judged.why;
    if (why) {
        if (judged.keptAs.empty()) return nullptr;
        setAside(judged.keptAs, *why);
        if (!ZBDatabaseManager::makeNewFile(path)) return nullptr;
    }
    auto db = SQLiteDatabase::open(path, 0);
    if (db && why) {
        db->executeUpdate("create table Owner (userId TEXT)");
        db->executeUpdate("insert into Owner values (?)", ValueArray{Value(owner)});
        db->executeUpdate("create table Item (owner TEXT, name TEXT)");
    }
    return db;
}

inline std::string bytesOfFile(const std::string& path) {
    auto contents = NSFileManager::defaultManager().contentsAtPath(path);
    return contents ? std::string(contents->begin(), contents->end()) : "<missing>";
}
