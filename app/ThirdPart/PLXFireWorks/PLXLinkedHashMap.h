#pragma once
// PLXLinkedHashMap: a hash map whose entries are also kept in order of use (most recent first), so the
// least recently used entry can be dropped in constant time. Each entry counts 1 towards totalUsage.
//
// Threading: not synchronised; its owner (PLXMemoryCache) locks.
#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Value.h"

class PLXLinkedHashMap {
public:
    // The value, or none; a hit makes the entry the most recently used.
    std::optional<Value> findObjctForKey(const std::string& key);
    // A known key takes the new value; either way the entry becomes the most recently used.
    void insertObject(Value value, const std::string& key);
    void eraseLastObject();
    void eraseObjectForKey(const std::string& key);
    void eraseAll();
    std::size_t currentTotalUsage() const { return order_.size(); }
    // Keys from most to least recently used (for inspection).
    std::vector<std::string> keysInUseOrder() const;

private:
    using Node = std::pair<std::string, Value>;
    std::list<Node> order_;  // head = most recently used
    std::unordered_map<std::string, std::list<Node>::iterator> hashMap_;
};
