#pragma once
// PLXResultSet: the rows of one query of a PLXDataBase, read as typed values or as a dictionary from
// column name to value. Column indexes start at 0. The result set closes itself when `next` reaches the
// end or fails, and when it is released.
//
// Threading: none; belongs to its database's caller.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "PLXStatement.h"
#include "Value.h"

class PLXDataBase;

class PLXResultSet {
public:
    static std::shared_ptr<PLXResultSet> resultSetWithStatement(std::shared_ptr<PLXStatement> statement,
                                                                std::shared_ptr<PLXDataBase> db);
    PLXResultSet(std::shared_ptr<PLXStatement> statement, std::shared_ptr<PLXDataBase> db);
    ~PLXResultSet();
    PLXResultSet(const PLXResultSet&) = delete;
    PLXResultSet& operator=(const PLXResultSet&) = delete;

    bool next();
    void close();

    int intForColumnIndex(int index) const;
    unsigned int unsignedIntForColumnIndex(int index) const;
    long long longLongForColumnIndex(int index) const;
    unsigned long long unsignedLongLongForColumnIndex(int index) const;
    bool boolForColumnIndex(int index) const;
    double doubleForColumnIndex(int index) const;
    std::optional<std::string> stringForColumnIndex(int index) const;
    std::optional<double> dateForColumnIndex(int index) const;  // seconds since 1970
    std::optional<Bytes> dataForColumnIndex(int index) const;   // none for NULL or an empty blob
    // By the column's type: real, blob (data), integer, text; null for SQL NULL.
    Value objectForColumnIndex(int index) const;
    // Column name to value for the current row; null when the statement has no columns.
    Value resultDic() const;

    const std::string& resultSetId() const { return resultSetId_; }
    void setResultSetId(std::string id) { resultSetId_ = std::move(id); }

private:
    std::shared_ptr<PLXDataBase> db_;
    std::shared_ptr<PLXStatement> statement_;
    std::string resultSetId_;
};
