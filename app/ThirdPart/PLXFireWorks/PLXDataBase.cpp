#include "PLXDataBase.h"

#include <sqlite3.h>

#include <cmath>

#include "Dispatch.h"
#include "NSFileManager.h"
#include "NSString+PLXAdditions.h"
#include "PLXLog.h"
#include "PLXResultSet.h"

void PLXStatement::reset() {
    if (stmt_) sqlite3_reset(stmt_);
}

void PLXStatement::close() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

std::shared_ptr<PLXDataBase> PLXDataBase::create(std::string path) {
    return std::make_shared<PLXDataBase>(std::move(path));
}

PLXDataBase::PLXDataBase(std::string path) : path_(std::move(path)) {}

PLXDataBase::~PLXDataBase() {
    close();
}

bool PLXDataBase::open() {
    if (db_) return true;
    if (dbIsClosing_) return false;
    // The cache holds answers of the signed-in account.
    NSFileManager::defaultManager().makeOwnerOnly(path_);
    int rc = sqlite3_open(path_.c_str(), &db_);
    if (rc != SQLITE_OK) {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        PLX_LOG("database openning failed " + std::to_string(rc));
        return false;
    }
    // Another connection to the same file (a cache of the same folder still closing on its queue) holds
    // its lock only briefly: wait for it rather than fail.
    sqlite3_busy_timeout(db_, 5000);
    cachedStatement_.clear();
    resultSets_.clear();
    return true;
}

bool PLXDataBase::close() {
    if (!db_) return true;
    if (dbIsClosing_) return false;
    dbIsClosing_ = true;
    // Result sets still held by callers must not step a finalized statement.
    for (auto& [id, weak] : resultSets_) {
        if (auto rs = weak.lock()) rs->close();
    }
    resultSets_.clear();
    // The statements are finalized here rather than left to the busy retry: a close with prepared
    // statements would otherwise leave the connection open as a zombie.
    for (auto& [sql, stmt] : cachedStatement_) sqlite3_finalize(stmt);
    cachedStatement_.clear();
    int rc = sqlite3_close(db_);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        while (sqlite3_stmt* stmt = sqlite3_next_stmt(db_, nullptr)) sqlite3_finalize(stmt);
        rc = sqlite3_close(db_);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            PLX_LOG("PLXDatabase: error occur database closing");
    } else if (rc != SQLITE_OK) {
        PLX_LOG("PLXDatabase: error occur database closing");
    }
    db_ = nullptr;
    dbIsClosing_ = false;
    return true;
}

bool PLXDataBase::dbIsAvialable() const {
    return db_ && !dbIsClosing_;
}

int PLXDataBase::lastErrorCode() const {
    return db_ ? sqlite3_errcode(db_) : SQLITE_MISUSE;
}

std::string PLXDataBase::lastErrorMsg() const {
    return db_ ? sqlite3_errmsg(db_) : "database is closed";
}

std::shared_ptr<PLXStatement> PLXDataBase::prepareStatementWithSql(const std::string& sql) {
    if (!db_) return nullptr;
    auto it = cachedStatement_.find(sql);
    if (it != cachedStatement_.end()) {
        sqlite3_reset(it->second);
        return std::make_shared<PLXStatement>(it->second);
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        PLX_LOG("PLXDatabase: error occur statement preparing errorcode " + std::to_string(lastErrorCode()) +
                " errorMsg " + lastErrorMsg());
        sqlite3_finalize(stmt);
        return nullptr;
    }
    cachedStatement_[sql] = stmt;
    return std::make_shared<PLXStatement>(stmt);
}

void PLXDataBase::bindObject(const Value& value, int index, sqlite3_stmt* stmt) {
    switch (value.type()) {
        case Value::Type::Null:
            sqlite3_bind_null(stmt, index);
            break;
        case Value::Type::Data: {
            const Bytes& bytes = value.bytes();
            // SQLITE_TRANSIENT: the value may not outlive the statement's next step.
            sqlite3_bind_blob(stmt, index, bytes.empty() ? "" : static_cast<const void*>(bytes.data()),
                              static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case Value::Type::Bool:
        case Value::Type::Integer: {
            long long v = value.longLongValue();
            if (v >= INT32_MIN && v <= INT32_MAX) {
                sqlite3_bind_int(stmt, index, static_cast<int>(v));
            } else {
                sqlite3_bind_int64(stmt, index, v);
            }
            break;
        }
        case Value::Type::Real:
            sqlite3_bind_double(stmt, index, value.doubleValue());
            break;
        default: {
            std::string text = value.description();
            sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

void PLXDataBase::bindParameters(sqlite3_stmt* stmt, const ValueArray& parameters) {
    int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        // A shorter array leaves the remaining parameters NULL rather than reading past its end.
        bindObject(static_cast<std::size_t>(i - 1) < parameters.size() ? parameters[i - 1] : Value(), i,
                   stmt);
    }
}

bool PLXDataBase::excuteSql(const std::string& sql) {
    if (!dbIsAvialable()) return false;
    char* error = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    if (error) {
        PLX_LOG(std::string("PLXDatabase: error occur sql excuting errorMsg ") + error);
        sqlite3_free(error);
        return false;
    }
    return rc == SQLITE_OK;
}

std::shared_ptr<PLXResultSet> PLXDataBase::excuteQuery(const std::string& sql, const ValueArray& parameters) {
    if (!dbIsAvialable()) return nullptr;
    auto statement = prepareStatementWithSql(sql);
    if (!statement) return nullptr;
    // A result set still reading this statement loses it now: it would otherwise step the new query.
    for (auto it = resultSets_.begin(); it != resultSets_.end();) {
        auto rs = it->second.lock();
        if (rs && it->first.rfind(plx_md5StringFromString(sql), 0) == 0) rs->close();
        it = rs ? std::next(it) : resultSets_.erase(it);
    }
    bindParameters(statement->stmt(), parameters);
    auto resultSet = PLXResultSet::resultSetWithStatement(statement, shared_from_this());
    long seconds = static_cast<long>(std::floor(Clock::current().wallNow()));
    std::string id = plx_md5StringFromString(sql) + std::to_string(seconds);
    resultSet->setResultSetId(id);
    resultSets_[id] = resultSet;
    return resultSet;
}

bool PLXDataBase::excuteUpdate(const std::string& sql, const ValueArray& parameters) {
    if (!dbIsAvialable()) return false;
    auto statement = prepareStatementWithSql(sql);
    if (!statement) return false;
    bindParameters(statement->stmt(), parameters);
    int rc = sqlite3_step(statement->stmt());
    // Reset at once so the statement holds no read lock or bound blob between calls.
    sqlite3_reset(statement->stmt());
    if (rc == SQLITE_DONE) return true;
    PLX_LOG("PLXDatabase: error occur update excuting errorcode " + std::to_string(lastErrorCode()) +
            " errorMsg " + lastErrorMsg());
    return false;
}

void PLXDataBase::closeResultSet(const PLXResultSet& resultSet) {
    auto it = resultSets_.find(resultSet.resultSetId());
    if (it == resultSets_.end()) return;
    auto held = it->second.lock();
    if (!held || held.get() == &resultSet) resultSets_.erase(it);
}
