/*
 * Maps a cache row between its dictionary, its bind values and the SQL of its table. The
 * constructor reads columns by name, while parasArr gives them by position, so a column change has
 * to be made in the constructor, in parasArr and in the SQL texts together.
 */
#include "PLXCacheRelation.h"

PLXCacheRelation::PLXCacheRelation(const Value& row) {
    cacheId = row["cacheId"].stringValue();
    cacheContent = row["cacheContent"].bytes();
    leastUsedTime = static_cast<std::int32_t>(row["leastUsedTime"].longLongValue());
    size = static_cast<std::int32_t>(row["size"].longLongValue());
    modificationTime = static_cast<std::int32_t>(row["modificationTime"].longLongValue());
}

ValueArray PLXCacheRelation::parasArr() const {
    // Must follow the column list of insertOrReplace(), whose five placeholders are filled by
    // position.
    return {Value(cacheId), Value::data(cacheContent), Value(leastUsedTime), Value(size),
            Value(modificationTime)};
}

// The texts are never destroyed: the cache writes to disk from its own queue, which can still be running
// while the process exits and its statics go away.
const std::string& PLXCacheRelation::creatTable() {
    // Two statements in one text; "if not exists" lets it run again on an existing database.
    static const std::string& sql = *new std::string(
        "create table if not exists plxcache (cacheId text, cacheContent blob, leastUsedTime integer, size "
        "integer, "
        "modificationTime integer, primary key(cacheId)); create index if not exists leastUsedTime on "
        "plxcache(leastUsedTime);");
    return sql;
}
const std::string& PLXCacheRelation::sumSize() {
    // On an empty table this yields NULL, not 0.
    static const std::string& sql = *new std::string("select sum(size) from plxcache");
    return sql;
}
const std::string& PLXCacheRelation::insertOrReplace() {
    // The primary key on cacheId makes a second write replace the whole row.
    static const std::string& sql = *new std::string(
        "insert or replace into plxcache (cacheId, cacheContent, leastUsedTime, size, modificationTime) "
        "values (?, "
        "?, ?, ?, ?);");
    return sql;
}
const std::string& PLXCacheRelation::query() {
    static const std::string& sql = *new std::string(
        "select cacheId, cacheContent, leastUsedTime, size, modificationTime from plxcache where cacheId = "
        "?;");
    return sql;
}
const std::string& PLXCacheRelation::updateLeastUsedTime() {
    // Binds the time first and the id second.
    static const std::string& sql =
        *new std::string("update plxcache set leastUsedTime = ? where cacheId = ?");
    return sql;
}
const std::string& PLXCacheRelation::deleteRow() {
    static const std::string& sql = *new std::string("delete from plxcache where cacheId = ?");
    return sql;
}
const std::string& PLXCacheRelation::orderByLeastUsedTime() {
    // Newest use first, so the rows least recently used come last.
    static const std::string& sql = *new std::string(
        "select cacheId, cacheContent, leastUsedTime, size, modificationTime from plxcache order by "
        "leastUsedTime "
        "desc");
    return sql;
}
