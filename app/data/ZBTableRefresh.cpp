/*
 * Collects closures that change stored rows, then runs them in one transaction on the queue of the
 * class's database. Adding a step touches no database; run enters the queue, lets it do its
 * pending writes, and hands the held connection to runSteps, which stops at the first step that
 * answers false. The outcome stays in three members from which storageError picks the kind of
 * error, so it must be read before another run resets them. The calls about kept writes work on
 * the queue's pending list, not on a refresh object.
 */
#include "ZBTableRefresh.h"

#include <sqlite3.h>

#include "Log.h"
#include "SQLiteDatabaseQueue.h"
#include "StoredRecordWriter.h"

// The name is copied into the step, which runs later. With seq back at 0, SQLite numbers the next
// row from 1 again.
ZBTableRefresh& ZBTableRefresh::removeAll(const ClassInfo& cls) {
    const std::string table = cls.name();
    steps_.push_back([table](SQLiteDatabase& db) {
        return db.executeUpdate("delete from " + ModelObject::quoted(table)) &&
               db.executeUpdate("UPDATE sqlite_sequence SET seq=0 where name=?", {Value(table)});
    });
    return *this;
}

ZBTableRefresh& ZBTableRefresh::remove(const ClassInfo& cls, const std::vector<std::string>& columns,
                                       ValueArray values) {
    std::string sql = "delete from " + ModelObject::quoted(cls.name());
    // A wrong count or an unknown column does not fail here: the step answers false when it runs,
    // which rolls back the whole refresh. With no columns and no values there is no where clause,
    // so every row goes.
    bool known = columns.size() == values.size();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        known = known && ModelObject::isStoredColumn(cls, columns[i]);
        sql += (i ? " and " : " where ") + ModelObject::quoted(columns[i]) + " = ?";
    }
    steps_.push_back([sql, values = std::move(values), known](SQLiteDatabase& db) {
        return known && db.executeUpdate(sql, values);
    });
    return *this;
}

// The step captures this and a slot in written_, so the refresh must stay at the same address
// until run has finished. The slot holds the new id until run hands it to the record after the
// commit; restoring the old one also lets a second attempt start from the same state.
ZBTableRefresh& ZBTableRefresh::write(std::shared_ptr<ZBModel> record) {
    const std::size_t slot = written_.size();
    written_.emplace_back(record, 0);
    steps_.push_back([this, record, slot](SQLiteDatabase& db) {
        // The record keeps its old `Id` until the refresh has committed.
        const long long before = record->Id();
        const bool ok = record->insertOrReplace(db);
        written_[slot].second = record->Id();
        record->setId(before);
        return ok;
    });
    return *this;
}

// The record is read when the step runs, so changes made to it between this call and run are
// written too. The step fails without a positive Id, and also when no row has that Id, since the
// update then changes zero rows.
ZBTableRefresh& ZBTableRefresh::update(std::shared_ptr<ModelObject> record) {
    steps_.push_back([record](SQLiteDatabase& db) {
        const auto columns = record->allColumbs();
        std::string sql = "update " + ModelObject::quoted(record->tableName()) + " set ";
        for (std::size_t i = 0; i < columns.size(); ++i)
            sql += (i ? "," : "") + ModelObject::quoted(columns[i]) + " = :" + columns[i];
        sql += " where `Id` = :Id";
        ValueDictionary values = record->storedValues();
        values["Id"] = Value(record->Id());
        return record->Id() > 0 && db.executeUpdate(sql, values) && sqlite3_changes(db.handle()) > 0;
    });
    return *this;
}

ZBTableRefresh& ZBTableRefresh::updateColumn(const ModelObject& record, const std::string& column,
                                             Value value) {
    const bool stored = ModelObject::isStoredColumn(record.classInfo(), column);
    const std::string sql = "update " + ModelObject::quoted(record.tableName()) + " set " +
                            ModelObject::quoted(column) + " = ? where Id = ?";
    // Value and Id are fixed now, unlike in update, so later changes to the record have no effect.
    // The number of changed rows is not checked either: a missing row does not fail the refresh.
    ValueArray arguments{std::move(value), Value(record.Id())};
    steps_.push_back(
        [stored, sql, arguments](SQLiteDatabase& db) { return stored && db.executeUpdate(sql, arguments); });
    return *this;
}

std::optional<ZBNetWorkError> ZBTableRefresh::writeColumn(const ModelObject& record,
                                                          const std::string& column, Value value) {
    ZBTableRefresh refresh(record.classInfo());
    if (refresh.updateColumn(record, column, std::move(value)).run()) return std::nullopt;
    return refresh.storageError();
}

ZBTableRefresh& ZBTableRefresh::writeIfAbsent(std::vector<std::shared_ptr<ModelObject>> records) {
    steps_.push_back([records = std::move(records)](SQLiteDatabase& db) {
        // An empty list succeeds at once, because front() needs an element. One writer, made for
        // the first record's class, serves the whole list, so the records must all be of that
        // class.
        if (records.empty()) return true;
        StoredRecordWriter writer(db, records.front()->classInfo(), StoredRecordWriter::Form::InsertOrIgnore);
        for (const auto& record : records) {
            const long long before = record->Id();
            const bool ok = writer.write(*record);
            // Put back before the result is looked at, so a refused record keeps its old Id as
            // well.
            record->setId(before);
            if (!ok) return false;
        }
        return true;
    });
    return *this;
}

ZBTableRefresh& ZBTableRefresh::step(std::function<bool(SQLiteDatabase&)> block) {
    steps_.push_back(std::move(block));
    return *this;
}

bool ZBTableRefresh::run() {
    failureReason_.clear();
    fileRemoved_ = waitingForTheFile_ = false;
    bool committed = false;
    auto queue = ModelObject::queueFor(cls_);
    // The attempt answers whether the queue let the block run at all; committed tells separately
    // whether the steps went through. Pending writes are done before the transaction begins, so a
    // rollback of these steps does not undo them.
    auto attempt = [&] {
        return queue->inDatabase([&](SQLiteDatabase& db) {
            queue->writePending(db);
            committed = runSteps(db);
        });
    };
    if (!queue) {
        failureReason_ = "no database is open for " + cls_.name();
    } else if (const unsigned taken = queue->filesTaken(); !attempt()) {
        failureReason_ = "the database is in use by the caller itself";
    } else {
        // Refused by a file the queue let go of for another it took in its place: done again, once, there.
        if (!committed && queue->filesTaken() != taken) attempt();
        // Tested before the removed file, so a refusal during judging is reported as waiting and
        // not as a storage failure. Either way the first reason is kept in parentheses.
        if (!committed && queue->isJudgingAFile()) {
            waitingForTheFile_ = true;
            failureReason_ = "the database file waits to be judged (" + failureReason_ + ")";
        } else if (!committed && queue->fileWasRemoved()) {
            fileRemoved_ = true;
            failureReason_ =
                "the database file was removed under the open connection (" + failureReason_ + ")";
        }
    }
    if (committed) {
        failureReason_.clear();
        for (auto& [record, id] : written_) record->setId(id);
        return true;
    }
    QLOG_ERROR("Database: writing " + cls_.name() + " failed: " + failureReason_ +
               "; the stored rows are kept");
    return false;
}

std::optional<ZBNetWorkError> ZBTableRefresh::writeOrKeep(const ClassInfo& cls, const std::string& key,
                                                          std::function<bool(SQLiteDatabase&)> write,
                                                          std::shared_ptr<const ModelObject> record) {
    ZBTableRefresh refresh(cls);
    // The step gets a copy, because the original may still have to move into the pending list
    // below.
    refresh.step(write);
    const bool written = refresh.run();
    auto queue = ModelObject::queueFor(cls);
    if (written) {
        // An older write of the same thing, still refused by the pass before this one, must not follow it.
        if (queue) queue->dropPending(key);
        return std::nullopt;
    }
    // Without a queue there is nowhere to keep the write, and the returned error is then its only
    // trace.
    if (queue) queue->keepPending(key, std::move(write), std::move(record));
    return refresh.storageError();
}

std::vector<std::shared_ptr<const ModelObject>> ZBTableRefresh::keptRecords(const ClassInfo& cls) {
    std::vector<std::shared_ptr<const ModelObject>> records;
    auto queue = ModelObject::queueFor(cls);
    if (!queue) return records;
    // Classes are compared by the address of their ClassInfo, so records of other classes kept on
    // the same file are left out.
    for (auto& record : queue->pendingRecords())
        if (&record->classInfo() == &cls) records.push_back(std::move(record));
    return records;
}

std::optional<ZBNetWorkError> ZBTableRefresh::keptWritesStillRefused(const ClassInfo& cls) {
    auto queue = ModelObject::queueFor(cls);
    if (!queue || queue->pendingCount() == 0) return std::nullopt;
    // Kept while the file is judged: they land in the file taken, and nothing is wrong with the storage.
    if (queue->isJudgingAFile())
        return ZBNetWorkError::storageWaiting("writes kept on " + queue->path() + " wait for the file");
    return ZBNetWorkError::storageFailure("writes kept earlier on " + queue->path() + " are still refused");
}

bool ZBTableRefresh::runSteps(SQLiteDatabase& db) {
    // The database's message is read before the rollback, which runs a statement of its own.
    auto fail = [&](const char* otherwise) {
        // A step can answer false with no SQL error, as update does when no row matches; the fixed
        // text then serves as the reason.
        failureReason_ = db.hadError() && !db.lastErrorMessage().empty() ? db.lastErrorMessage() : otherwise;
        // No transaction is open if the begin failed, and SQLite may end one by itself on errors
        // such as a full disk, so the rollback is conditional.
        if (db.inTransaction()) db.rollback();
        return false;
    };
    if (!db.beginTransaction()) return fail("the transaction did not begin");
    for (const Step& step : steps_)
        if (!step(db)) return fail("a step found nothing to change");
    if (!db.commit()) return fail("the transaction did not commit");
    return true;
}
