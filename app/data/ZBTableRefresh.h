#pragma once
// ZBTableRefresh: one refresh of stored records as a single transaction. The steps (empty a table,
// delete the rows of a scope, write a record by content or only when absent, update a record or one of
// its columns by its `Id`) are collected
// first and run in order by `run`; the first step that fails rolls every step back, so the tables keep
// their old rows, and `run` answers false, logs why (the database's own message, such as a read-only or
// full file) and keeps it for `storageError`. A record's `Id` is set only once the whole refresh committed.
// Table and column names come from the record classes; scope values are always bound.
//
// Before its own steps a refresh does the writes an earlier refusal left kept on the file's queue
// (`writeOrKeep`), so that what the person did reaches the file at the next write once there is room again.
// A write refused because the file was removed from under the open connection, with no new one in its
// place, is told as such (`ZBNetWorkError::storageFileRemoved`), not as a full or read-only container.
// A refresh refused because the queue took a file in place of its own meanwhile (another file put at the
// path, or one judged after another program wrote it) runs once more, in that file; one refused while a file
// is still being judged is not (the screens ask the service again once the file is taken), and its error is
// no storage failure to tell (`ZBNetWorkError::storageWaiting`): a write kept meanwhile lands in the file
// taken.
//
// Threading: `run` blocks its caller until the steps have run on the database's serial queue, like the
// store operations; it must not be called from inside a block of that queue.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBModel.h"
#include "ZBNetWorkError.h"

class ZBTableRefresh {
public:
    // The refresh runs on the database of `cls` (every table it touches must live there).
    explicit ZBTableRefresh(const ClassInfo& cls) : cls_(cls) {}

    // Deletes every row of the table and resets its row-id sequence.
    ZBTableRefresh& removeAll(const ClassInfo& cls);
    // Deletes the rows whose stored `columns` equal `values` (one value per column, bound).
    ZBTableRefresh& remove(const ClassInfo& cls, const std::vector<std::string>& columns, ValueArray values);
    // Writes the record by content ("insert or replace").
    ZBTableRefresh& write(std::shared_ptr<ZBModel> record);
    // Writes every column of a record that carries its `Id`.
    ZBTableRefresh& update(std::shared_ptr<ModelObject> record);
    // Sets one stored column of the row with the record's `Id` (none with that id: nothing changes).
    ZBTableRefresh& updateColumn(const ModelObject& record, const std::string& column, Value value);
    // Writes each record whose content is not stored yet ("insert or ignore": a row colliding with a
    // unique index stays as it is); the records' `Id`s are left as they were.
    template <class Record>
    ZBTableRefresh& writeIfAbsent(const std::vector<std::shared_ptr<Record>>& records) {
        return writeIfAbsent(std::vector<std::shared_ptr<ModelObject>>(records.begin(), records.end()));
    }
    ZBTableRefresh& writeIfAbsent(std::vector<std::shared_ptr<ModelObject>> records);
    // A step of the caller's own on the held database (reads as well as writes, inside the transaction):
    // it answers false right after the statement that failed, so that statement's message is the reason.
    ZBTableRefresh& step(std::function<bool(SQLiteDatabase&)> block);

    // Whether every step ran and the transaction committed. False also when the class has no database.
    bool run();
    // One column of one record's row set alone (`updateColumn` as a refresh of its own): the refusal's
    // storage error; none when written.
    static std::optional<ZBNetWorkError> writeColumn(const ModelObject& record, const std::string& column,
                                                     Value value);
    // One write of the caller's own, run alone; refused, it is kept on the file's queue under `key` (a
    // later one under the same key replaces it) and done before the next refresh on that file, or as the
    // file closes. It must capture what it writes (a copy), as it may run later on another thread. A write
    // of one record hands that record too (a copy of its own, never changed afterwards): while the write is
    // kept, `keptRecords` answers it, so that a read can show it in place of the older row the file still
    // holds and a screen does not write that older state back. The refusal's storage error; none when
    // written.
    static std::optional<ZBNetWorkError> writeOrKeep(const ClassInfo& cls, const std::string& key,
                                                     std::function<bool(SQLiteDatabase&)> write,
                                                     std::shared_ptr<const ModelObject> record = nullptr);
    // The records of `Record`'s class that kept writes on its file carry, in the order they were kept (one
    // per key, the latest).
    template <class Record>
    static std::vector<std::shared_ptr<const Record>> keptRecords() {
        std::vector<std::shared_ptr<const Record>> records;
        for (const auto& record : keptRecords(Record::cls()))
            if (auto typed = std::dynamic_pointer_cast<const Record>(record)) records.push_back(typed);
        return records;
    }
    static std::vector<std::shared_ptr<const ModelObject>> keptRecords(const ClassInfo& cls);
    // After a write of the caller's own went through: the storage error when writes kept earlier on the
    // class's file are still refused (a nearly full disk takes a small row, not the larger one kept before),
    // so that the person hears that what they did then is not stored yet; none when nothing is kept.
    static std::optional<ZBNetWorkError> keptWritesStillRefused(const ClassInfo& cls);
    // Why the last `run` failed ("" after one that succeeded).
    const std::string& failureReason() const { return failureReason_; }
    // The error a request reports when its answer could not be stored: a storage failure with the reason.
    ZBNetWorkError storageError() const {
        if (waitingForTheFile_) return ZBNetWorkError::storageWaiting(failureReason_);
        return fileRemoved_ ? ZBNetWorkError::storageFileRemoved(failureReason_)
                            : ZBNetWorkError::storageFailure(failureReason_);
    }

private:
    using Step = std::function<bool(SQLiteDatabase&)>;
    // The steps in one exclusive transaction, committed or rolled back; false with `failureReason_` set.
    bool runSteps(SQLiteDatabase& db);
    const ClassInfo& cls_;
    std::vector<Step> steps_;
    std::vector<std::pair<std::shared_ptr<ZBModel>, long long>> written_;
    std::string failureReason_;
    bool fileRemoved_ = false;
    bool waitingForTheFile_ = false;  // refused while the file waits to be judged
};
