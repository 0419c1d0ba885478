#pragma once
// PLXStatement: a handle on one prepared SQLite statement. It does not own the statement: the database's
// statement cache does, and finalizes it when the database closes.
//
// Threading: none; belongs to its database's caller.
struct sqlite3_stmt;

class PLXStatement {
public:
    explicit PLXStatement(sqlite3_stmt* stmt = nullptr) : stmt_(stmt) {}
    sqlite3_stmt* stmt() const { return stmt_; }
    void setStmt(sqlite3_stmt* stmt) { stmt_ = stmt; }
    void reset();
    void close();  // finalizes the statement and clears the handle

private:
    sqlite3_stmt* stmt_;
};
