/*
 * Converts between property-list bytes and Value trees through libplist. Reading parses the bytes
 * into a libplist tree, which toValue copies recursively into Values; writing builds such a tree
 * with toPlist and prints it as XML. On both paths a PlistHandle owns the root, so the tree is
 * freed however the function returns. Dates and UIDs have no Value kind of their own: they are
 * read as plain numbers and would be written back as such.
 */
#include "PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "NSFileManager.h"

namespace {

// Seconds from 1970-01-01 to the property-list epoch 2001-01-01.
constexpr double kSecondsFrom1970To2001 = 978307200.0;
// Bounds the recursion in toValue, so deep input ends in an error instead of using up the stack.
// The root is depth 0: a node at 512 is still read, one at 513 is refused.
constexpr std::size_t kMaxDepth = 512;

// Freeing a root frees its whole tree, so only roots go into a handle, never the nodes inside one.
struct PlistDeleter {
    void operator()(plist_t p) const {
        if (p) plist_free(p);
    }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

// Copies everything out of the node, which stays owned by its tree. Returns nullopt only for
// excessive depth, and one such node fails the whole conversion; a node of an unlisted type
// becomes a null Value instead.
std::optional<Value> toValue(plist_t node, std::size_t depth) {
    if (depth > kMaxDepth) return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            // libplist 2.2 keeps negative integers as their 64-bit two's complement.
            return Value(static_cast<long long>(u));
        }
        case PLIST_UID: {
            uint64_t u = 0;
            plist_get_uid_val(node, &u);
            return Value(static_cast<long long>(u));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            uint64_t length = 0;
            const char* s = plist_get_string_ptr(node, &length);
            // The explicit length keeps zero bytes inside the text, and a null pointer becomes an
            // empty string.
            return Value(std::string(s ? s : "", s ? length : 0));
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* p = plist_get_data_ptr(node, &length);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(p);
            return Value::data(p ? Bytes(bytes, bytes + length) : Bytes());
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // Moves the date to the 1970 epoch, with microseconds as the fraction: sec 0 and usec
            // 500000 give 978307200.5.
            return Value(kSecondsFrom1970To2001 + sec + usec / 1e6);
        }
        case PLIST_ARRAY: {
            ValueArray items;
            uint32_t n = plist_array_get_size(node);
            items.reserve(n);
            for (uint32_t i = 0; i < n; ++i) {
                auto item = toValue(plist_array_get_item(node, i), depth + 1);
                if (!item) return std::nullopt;
                items.push_back(std::move(*item));
            }
            return Value(std::move(items));
        }
        case PLIST_DICT: {
            ValueDictionary entries;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            while (iter) {
                char* key = nullptr;
                plist_t item = nullptr;
                // The key comes back as an allocated copy that must be freed here, while the item
                // still belongs to the dictionary. A null key marks the end.
                plist_dict_next_item(node, iter, &key, &item);
                if (!key) break;
                std::string name = key;
                std::free(key);
                if (!item) break;
                auto value = toValue(item, depth + 1);
                if (!value) {
                    // The iterator is a separate allocation outside the tree, so this early return
                    // has to free it too.
                    std::free(iter);
                    return std::nullopt;
                }
                entries.insert_or_assign(std::move(name), std::move(*value));
            }
            std::free(iter);
            return Value(std::move(entries));
        }
        default:
            return Value();
    }
}

// The caller owns the returned node. Null has no property-list form and gives nullptr, which
// containers leave out: [1, null, 2] becomes [1, 2], so later items move up.
plist_t toPlist(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null:
            return nullptr;
        case Value::Type::Bool:
            return plist_new_bool(v.boolValue() ? 1 : 0);
        case Value::Type::Integer:
            // A negative number goes in as its two's complement, -1 as 18446744073709551615, which
            // the cast in toValue turns back into -1.
            return plist_new_uint(static_cast<uint64_t>(v.longLongValue()));
        case Value::Type::Real:
            return plist_new_real(v.doubleValue());
        case Value::Type::Text:
            return plist_new_string(v.string().c_str());
        case Value::Type::Data:
            return plist_new_data(reinterpret_cast<const char*>(v.bytes().data()), v.bytes().size());
        case Value::Type::Array: {
            plist_t array = plist_new_array();
            for (const Value& item : v.array()) {
                // Appending hands the node to the array, which frees it from then on.
                if (plist_t node = toPlist(item)) plist_array_append_item(array, node);
            }
            return array;
        }
        case Value::Type::Dictionary: {
            plist_t dict = plist_new_dict();
            for (const auto& [key, item] : v.dictionary()) {
                if (plist_t node = toPlist(item)) plist_dict_set_item(dict, key.c_str(), node);
            }
            return dict;
        }
    }
    return nullptr;
}

}  // namespace

namespace PropertyList {

std::optional<Value> fromBytes(const void* data, std::size_t size, std::string* error) {
    // The binary header "bplist00" alone takes eight bytes, and libplist takes a 32-bit length, so
    // a larger size would be cut short by the cast below.
    if (size < 8 || size > std::numeric_limits<uint32_t>::max()) {
        if (error) *error = "not a property list";
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(static_cast<const char*>(data), static_cast<uint32_t>(size), &root);
    PlistHandle handle(root);
    if (!root) {
        if (error) *error = "not a property list";
        return std::nullopt;
    }
    auto value = toValue(root, 0);
    // Depth is the only reason toValue fails, so the message can name it.
    if (!value && error) *error = "property list nested too deeply";
    return value;
}

std::optional<Value> fromBytes(const Bytes& bytes, std::string* error) {
    return fromBytes(bytes.data(), bytes.size(), error);
}

std::optional<Value> fromFile(const std::string& path, std::string* error) {
    std::optional<Bytes> bytes = NSFileManager::defaultManager().contentsAtPath(path);
    if (!bytes) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    return fromBytes(*bytes, error);
}

std::string toXML(const Value& value) {
    PlistHandle root(toPlist(value));
    // A null Value yields no node; an empty dictionary takes its place, so the output is still a
    // property list.
    if (!root) root.reset(plist_new_dict());
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    std::string text(xml ? xml : "", xml ? length : 0);
    if (xml) plist_to_xml_free(xml);
    return text;
}

}  // namespace PropertyList
