#pragma once
// DemoDatabase: the demo service's own SQLite file, shared by every route.
//
// All SQL goes through `query` / `execute` with bound parameters, so request data never becomes part
// of a statement's text. One connection, one mutex: every call (and every `transaction` block) runs
// under the lock, so the object is safe to use from any of the server's worker threads.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class DemoDatabase {
public:
    // A bound parameter or a column value.
    using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
    using Row = std::map<std::string, Value>;

    DemoDatabase() = default;
    ~DemoDatabase();
    DemoDatabase(const DemoDatabase&) = delete;
    DemoDatabase& operator=(const DemoDatabase&) = delete;

    // Opens (creating when absent) the file, readable and writable by its owner only; false with
    // `lastError()` filled on failure.
    bool open(const std::string& path);
    void close();
    std::string lastError() const;

    // Runs one statement with its parameters bound in order ("?" placeholders) and returns its rows.
    // Throws std::runtime_error on an SQL error.
    std::vector<Row> query(const std::string& sql, const std::vector<Value>& params = {});
    // The first row, when there is one.
    std::optional<Row> queryOne(const std::string& sql, const std::vector<Value>& params = {});
    // Runs one statement; answers the number of changed rows.
    std::int64_t execute(const std::string& sql, const std::vector<Value>& params = {});
    // Runs a script of several statements without parameters (schema only; never request data).
    void executeScript(const std::string& sql);
    std::int64_t lastInsertRowId();

    // Runs `body` inside one transaction under the lock; an exception rolls it back and is rethrown.
    // The calls above may be used inside (the lock is recursive).
    void transaction(const std::function<void()>& body);

    // Column helpers: text of a value (numbers formatted, null → ""), and its integer (text parsed).
    static std::string text(const Row& row, const std::string& column);
    static std::int64_t integer(const Row& row, const std::string& column);
    static bool isNull(const Row& row, const std::string& column);

private:
    // Under the lock: the statement for `sql`, compiled on first use and kept while the file is open
    // (the message server runs the same insert for every message; compiling it each time cost more
    // than running it).
    sqlite3_stmt* prepare(const std::string& sql);
    void finalizeStatements();

    mutable std::recursive_mutex mutex_;
    sqlite3* handle_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;  // compiled once per text
    std::string lastError_;
};
