#pragma once
// A store that cannot be written, for the tests of storage failures. While an UnwritableStore lives, the
// database of a record class refuses every change, as a file in a read-only container does, or any growth,
// as a full disk does; the error lines logged meanwhile are kept. `release` (or the end of its scope)
// makes the database writable again and stops keeping lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "Log.h"
#include "ModelObject.h"
#include "SQLiteDatabase.h"
#include "SQLiteResultSet.h"
#include "ZBNetWorkError.h"

class UnwritableStore {
public:
    enum class Kind { ReadOnly, Full };

    explicit UnwritableStore(const ClassInfo& cls, Kind kind = Kind::ReadOnly) : cls_(cls), kind_(kind) {
        Log::setCapture([this](LogLevel level, const std::string& line) {
            std::lock_guard lock(mutex_);
            if (level >= LogLevel::Error) errors_.push_back(line);
        });
        if (kind == Kind::ReadOnly) {
            pragma("pragma query_only = 1");
            return;
        }
        // A page limit at the file's size with no free page left in it: a write that needs one more fails.
        pragma("vacuum");
        long pages = 0;
        ModelObject::inDatabase(cls_, [&](SQLiteDatabase& db) {
            auto result = db.executeQuery("pragma page_count");
            if (result && result->next())
                pages = static_cast<long>(result->valueForColumnIndex(0).longLongValue());
        });
        EXPECT_GT(pages, 0);
        pragma("pragma max_page_count = " + std::to_string(pages));
    }
    ~UnwritableStore() { release(); }
    UnwritableStore(const UnwritableStore&) = delete;
    UnwritableStore& operator=(const UnwritableStore&) = delete;

    void release() {
        if (released_) return;
        released_ = true;
        pragma("pragma query_only = 0");
        pragma("pragma max_page_count = 1073741823");
        Log::setCapture(nullptr);
    }

    // The database's own message for a refused write.
    const char* reason() const {
        return kind_ == Kind::ReadOnly ? "attempt to write a readonly database" : "database or disk is full";
    }
    // How many error lines logged so far carry the reason.
    long reasonsLogged() const {
        std::lock_guard lock(mutex_);
        return std::count_if(errors_.begin(), errors_.end(), [&](const std::string& line) {
            return line.find(reason()) != std::string::npos;
        });
    }
    // The error a refused write must come back as: the storage failure with its own text and the reason,
    // the reason logged exactly once.
    void expectToldAsStorage(const std::optional<ZBNetWorkError>& error) const {
        ASSERT_TRUE(error) << "the refused write was answered as a success";
        EXPECT_TRUE(error->isStorageFailure()) << error->localizedDescription();
        EXPECT_EQ(error->localizedDescription(), ZBNetWorkError::storageFailureText);
        EXPECT_NE(error->error().localizedFailureReason().find(reason()), std::string::npos)
            << error->error().localizedFailureReason();
        EXPECT_EQ(reasonsLogged(), 1);
    }

    // Every row of the tables (on the database of `cls`) in row order, to compare before and after.
    static std::vector<ValueDictionary> rowsOf(const ClassInfo& cls, const std::vector<std::string>& tables) {
        std::vector<ValueDictionary> rows;
        for (const std::string& table : tables) {
            auto some = ModelObject::excuteQueryWithSql(
                cls, "select * from " + ModelObject::quoted(table) + " order by Id");
            rows.insert(rows.end(), some.begin(), some.end());
        }
        return rows;
    }

private:
    void pragma(const std::string& sql) {
        ModelObject::inDatabase(cls_, [&](SQLiteDatabase& db) { EXPECT_TRUE(db.executeUpdate(sql)) << sql; });
    }
    const ClassInfo& cls_;
    const Kind kind_;
    bool released_ = false;
    mutable std::mutex mutex_;
    std::vector<std::string> errors_;
};
