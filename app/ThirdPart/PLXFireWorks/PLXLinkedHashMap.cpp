/*
 * Pairs a list ordered by use with a map from key to list node, so lookups, updates and removals
 * reach a node without scanning the list. Both containers change together and hold the same keys.
 */
#include "PLXLinkedHashMap.h"

std::optional<Value> PLXLinkedHashMap::findObjctForKey(const std::string& key) {
    auto it = hashMap_.find(key);
    if (it == hashMap_.end()) return std::nullopt;
    // Splicing relinks the node without copying it, so the iterators stored in the map stay valid.
    order_.splice(order_.begin(), order_, it->second);
    return it->second->second;
}

void PLXLinkedHashMap::insertObject(Value value, const std::string& key) {
    auto it = hashMap_.find(key);
    if (it != hashMap_.end()) {
        it->second->second = std::move(value);
        order_.splice(order_.begin(), order_, it->second);
        return;
    }
    order_.emplace_front(key, std::move(value));
    hashMap_[key] = order_.begin();
}

void PLXLinkedHashMap::eraseLastObject() {
    if (order_.empty()) return;
    // The key is read from the tail node, so the map entry must go before the node does.
    hashMap_.erase(order_.back().first);
    order_.pop_back();
}

void PLXLinkedHashMap::eraseObjectForKey(const std::string& key) {
    auto it = hashMap_.find(key);
    if (it == hashMap_.end()) return;
    order_.erase(it->second);
    hashMap_.erase(it);
}

void PLXLinkedHashMap::eraseAll() {
    hashMap_.clear();
    order_.clear();
}

std::vector<std::string> PLXLinkedHashMap::keysInUseOrder() const {
    std::vector<std::string> keys;
    keys.reserve(order_.size());
    for (const auto& node : order_) keys.push_back(node.first);
    return keys;
}
