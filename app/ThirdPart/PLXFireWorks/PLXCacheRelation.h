#pragma once
// PLXCacheRelation: one row of the response cache database "plxCache.sqlite" (table `plxcache`), and the
// SQL texts of that table.
//
// Threading: a plain value.
#include <cstdint>
#include <string>

#include "Value.h"

class PLXCacheRelation {
public:
    PLXCacheRelation() = default;
    // From a row dictionary keyed by column name (numbers or digit texts for the integer columns).
    explicit PLXCacheRelation(const Value& row);

    // The five values in column order, ready to bind to insertOrReplace().
    ValueArray parasArr() const;

    std::string cacheId;
    Bytes cacheContent;
    std::int32_t leastUsedTime = 0;
    std::int32_t size = 0;
    std::int32_t modificationTime = 0;

    static const std::string& creatTable();
    static const std::string& sumSize();
    static const std::string& insertOrReplace();
    static const std::string& query();
    static const std::string& updateLeastUsedTime();
    static const std::string& deleteRow();  // the "delete" text
    static const std::string& orderByLeastUsedTime();
};
