/*
 * Keeps the attached values outside their owners, in one static table per owner type. Setting and
 * reading both find the entry through the owner's shared pointer, so the owner must already be
 * held by one.
 */
#include "PassParameters.h"

#include <map>

#include "UIButton.h"
#include "UIGestureRecognizer.h"

namespace {
// Ordered by ownership, not address, so a key keeps its place after its owner dies and a new
// object at the same address cannot match it.
template <class T>
using Table = std::map<std::weak_ptr<const T>, std::any, std::owner_less<>>;

template <class T>
Table<T>& table() {
    static Table<T> entries;
    return entries;
}

template <class T>
void store(const T& owner, std::any value) {
    auto& entries = table<T>();
    // Entries of dead owners, and their values, are released here, at the next store for that
    // type.
    std::erase_if(entries, [](const auto& entry) { return entry.first.expired(); });
    std::weak_ptr<const T> key = std::static_pointer_cast<const T>(owner.shared_from_this());
    if (value.has_value())
        entries[key] = std::move(value);
    else
        entries.erase(key);
}

template <class T>
std::any load(const T& owner) {
    auto& entries = table<T>();
    auto it = entries.find(std::static_pointer_cast<const T>(owner.shared_from_this()));
    return it == entries.end() ? std::any() : it->second;
}
}  // namespace

void setParameters(UIButton& button, std::any value) {
    store<UIButton>(button, std::move(value));
}
std::any parameters(const UIButton& button) {
    return load<UIButton>(button);
}
void setParameters(UIGestureRecognizer& recognizer, std::any value) {
    store<UIGestureRecognizer>(recognizer, std::move(value));
}
std::any parameters(const UIGestureRecognizer& recognizer) {
    return load<UIGestureRecognizer>(recognizer);
}
