#pragma once
// SQLiteDatabaseQueue: the one serial queue of a database file. Blocks run one at a time, each with the
// open database, and the caller waits for its block. The block runs on the calling thread while it holds
// the file's lock, so a caller on a pool queue (such as "zbdatabase_queue") never waits for another pool
// thread, and no circular wait between pool queues can form.
//
// A block that starts another block on the same queue (nested use) would wait for itself: the nested
// call is refused, logged as an error, and answers false; its block does not run.
//
// Threading: safe from any thread. Releasing the last reference closes the file.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "SQLiteDatabase.h"

class SQLiteDatabaseQueue {
public:
    // nullptr when the file cannot be opened or is not a database (logged).
    static std::shared_ptr<SQLiteDatabaseQueue> databaseQueueWithPath(const std::string& path);
    ~SQLiteDatabaseQueue();

    const std::string& path() const { return path_; }

    // Runs the block and waits for it; false when refused (nested use).
    bool inDatabase(const std::function<void(SQLiteDatabase&)>& block);
    // Runs the block inside an exclusive (or deferred) transaction: rolled back when the block sets its
    // flag or the transaction cannot commit, committed otherwise. False when refused or not begun.
    bool inTransaction(const std::function<void(SQLiteDatabase&, bool& rollback)>& block);
    bool inDeferredTransaction(const std::function<void(SQLiteDatabase&, bool& rollback)>& block);

    // True when the calling thread is inside a block of this queue.
    bool isCurrent() const;

private:
    SQLiteDatabaseQueue(std::string path, std::unique_ptr<SQLiteDatabase> db);
    bool transaction(bool exclusive, const std::function<void(SQLiteDatabase&, bool&)>& block);

    std::string path_;
    std::unique_ptr<SQLiteDatabase> db_;
    std::mutex mutex_;
};
