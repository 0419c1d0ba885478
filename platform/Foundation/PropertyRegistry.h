#pragma once
// Key-value coding for record classes: each class describes itself once with a `ClassInfo` that lists
// its own properties in declaration order (name, kind and the member they live in) and names its
// superclass. From that description the store takes its columns and reads and writes a property by
// name as a `Value`, or, in its own reads and writes, straight between the member and a stored cell. Classes
// can be looked up by name in `ClassRegistry` (a record class registers itself with one `ClassRegistration`
// object in its source file).
//
// Kinds and how a Value maps onto the member:
//   Text       std::optional<std::string>   null ↔ no text; a number is taken as its text
//   Number     Value                         a number object: null, integer or real (kept as given)
//   Integer    long long                     null → 0
//   Flag       bool                          null → false
//   Real       double                        null → 0
//   Collection Value                         an array or dictionary; a JSON text is parsed back
//   ObjectArray std::vector<std::shared_ptr<T>> of another described class: written as an array of
//              property dictionaries, read back from such an array (or its JSON text)
//
// Records made together (`createBatch`) share one block of memory, freed when the last of them is.
//
// Threading: a ClassInfo is immutable once built and safe to read from any thread. The registry is
// guarded by its own lock. Getting and setting values is as thread-safe as the object itself.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Value.h"

class ClassInfo;

// The base of every described object: it tells which class it is.
class KeyValueObject {
public:
    virtual ~KeyValueObject() = default;
    virtual const ClassInfo& classInfo() const = 0;
};

enum class PropertyKind { Text, Number, Integer, Flag, Real, Collection, ObjectArray };

// One stored cell as a database hands it over, without a Value: what `PropertyInfo::fill` takes. The text
// (or the bytes of a blob) is borrowed for the duration of the call.
struct StoredCell {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    long long integer = 0;
    double real = 0;
    const char* text = nullptr;
    std::size_t size = 0;

    // The same cell as a Value (what the general mapping would have built from it).
    Value value() const {
        switch (kind) {
            case Kind::Integer:
                return Value(integer);
            case Kind::Real:
                return Value(real);
            case Kind::Text:
                return Value(std::string(text ? text : "", size));
            case Kind::Blob: {
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
                return Value::data(bytes ? Bytes(bytes, bytes + size) : Bytes());
            }
            default:
                return Value();
        }
    }
};

struct PropertyInfo {
    std::string name;
    PropertyKind kind;
    std::function<Value(const KeyValueObject&)> get;
    std::function<void(KeyValueObject&, const Value&)> set;
    // Sets the member straight from a stored cell, leaving it as `set(cell.value())` would; the kinds'
    // common cells go in without a Value, the rest (and the collections) through `set`.
    std::function<void(KeyValueObject&, const StoredCell&)> fill;
    // The member as the cell a write stores, without a Value (a flag as 0 or 1); a text or blob borrows
    // the member's bytes while the object is unchanged. False for a value stored in another form (an
    // array or dictionary, kept as its JSON text; a list of objects with items): a write takes that one
    // through `get`.
    std::function<bool(const KeyValueObject&, StoredCell&)> cell;
};

class ClassInfo {
public:
    using Factory = std::function<std::shared_ptr<KeyValueObject>()>;
    using BatchFactory = std::function<std::vector<std::shared_ptr<KeyValueObject>>(std::size_t)>;

    ClassInfo(std::string name, const ClassInfo* superclass, Factory factory = {},
              BatchFactory batchFactory = {})
        : name_(std::move(name)),
          superclass_(superclass),
          factory_(std::move(factory)),
          batchFactory_(std::move(batchFactory)) {}

    const std::string& name() const { return name_; }
    const ClassInfo* superclass() const { return superclass_; }
    // The properties this class declares itself, in declaration order.
    const std::vector<PropertyInfo>& ownProperties() const { return properties_; }

    // The class's own properties, then its superclass's, and so on upwards, stopping before the class
    // named `baseName` (or after the first class when `recursive` is false).
    std::vector<const PropertyInfo*> properties(bool recursive, const std::string& baseName) const {
        std::vector<const PropertyInfo*> result;
        for (const ClassInfo* cls = this; cls && cls->name() != baseName; cls = cls->superclass()) {
            for (const PropertyInfo& property : cls->properties_) result.push_back(&property);
            if (!recursive) break;
        }
        return result;
    }
    // The nearest declaration of `name` along the superclass chain, or nullptr.
    const PropertyInfo* property(const std::string& name) const {
        for (const ClassInfo* cls = this; cls; cls = cls->superclass()) {
            for (const PropertyInfo& property : cls->properties_) {
                if (property.name == name) return &property;
            }
        }
        return nullptr;
    }
    bool isKindOf(const ClassInfo& other) const {
        for (const ClassInfo* cls = this; cls; cls = cls->superclass()) {
            if (cls == &other) return true;
        }
        return false;
    }
    // A new, empty instance; nullptr for a class that cannot be made by name.
    std::shared_ptr<KeyValueObject> create() const { return factory_ ? factory_() : nullptr; }
    // `count` new, empty instances made in one allocation: the block lives as long as any of them does.
    // Empty for a class that cannot be made by name.
    std::vector<std::shared_ptr<KeyValueObject>> createBatch(std::size_t count) const {
        if (batchFactory_) return batchFactory_(count);
        std::vector<std::shared_ptr<KeyValueObject>> objects;
        if (!factory_) return objects;
        objects.reserve(count);
        for (std::size_t i = 0; i < count; ++i) objects.push_back(factory_());
        return objects;
    }

    // Value of the property `key` (null when the class has no such property).
    Value valueForKey(const KeyValueObject& object, const std::string& key) const {
        const PropertyInfo* info = property(key);
        return info ? info->get(object) : Value();
    }
    // Sets the property `key`; answers false when the class has no such property.
    bool setValueForKey(KeyValueObject& object, const std::string& key, const Value& value) const {
        const PropertyInfo* info = property(key);
        if (!info) return false;
        info->set(object, value);
        return true;
    }

    // Building, in declaration order (used by `ClassBuilder`).
    void addProperty(PropertyInfo property) { properties_.push_back(std::move(property)); }

private:
    std::string name_;
    const ClassInfo* superclass_;
    Factory factory_;
    BatchFactory batchFactory_;
    std::vector<PropertyInfo> properties_;
};

namespace property_detail {
// A dictionary of every property of `object` (null for an unset one); used by ObjectArray.
inline Value dictionaryOf(const KeyValueObject& object) {
    ValueDictionary dictionary;
    const ClassInfo& cls = object.classInfo();
    for (const PropertyInfo* property : cls.properties(true, std::string())) {
        dictionary.emplace(property->name, property->get(object));
    }
    return Value(std::move(dictionary));
}
// A scalar Value as the cell it is stored as (a flag as 0 or 1, a text or data borrowed); false for an
// array or dictionary.
inline bool cellOf(const Value& value, StoredCell& cell) {
    switch (value.type()) {
        case Value::Type::Null:
            cell.kind = StoredCell::Kind::Null;
            return true;
        case Value::Type::Bool:
        case Value::Type::Integer:
            cell.kind = StoredCell::Kind::Integer;
            cell.integer = value.isBool() ? (value.boolValue() ? 1 : 0) : value.longLongValue();
            return true;
        case Value::Type::Real:
            cell.kind = StoredCell::Kind::Real;
            cell.real = value.doubleValue();
            return true;
        case Value::Type::Text:
            cell.kind = StoredCell::Kind::Text;
            cell.text = value.string().data();
            cell.size = value.string().size();
            return true;
        case Value::Type::Data:
            cell.kind = StoredCell::Kind::Blob;
            cell.text = reinterpret_cast<const char*>(value.bytes().data());
            cell.size = value.bytes().size();
            return true;
        default:
            return false;
    }
}
inline Value parsedCollection(const Value& value) {
    if (value.isString()) {
        if (auto parsed = Value::fromJSON(value.string())) return *parsed;
    }
    return value;
}
}  // namespace property_detail

// Describes the properties of class T (derived from KeyValueObject) in declaration order:
//   static ClassInfo info = ClassBuilder<ZBNotice>("ZBNotice", &ZBModel::staticClassInfo())
//       .text("noticeId", &ZBNotice::noticeId_)
//       .flag("isRead", &ZBNotice::isRead_)
//       .build();
template <class T>
class ClassBuilder {
public:
    ClassBuilder(std::string name, const ClassInfo* superclass, bool creatable = true)
        : info_(std::move(name), superclass, creatable ? makeFactory() : ClassInfo::Factory{},
                creatable ? makeBatchFactory() : ClassInfo::BatchFactory{}) {}

    ClassBuilder& text(const std::string& name, std::optional<std::string> T::*member) {
        auto set = [member](T& o, const Value& v) {
            if (v.isNull()) {
                (o.*member).reset();
            } else {
                o.*member = v.stringValue();
            }
        };
        add(
            name, PropertyKind::Text,
            [member](const T& o) { return (o.*member) ? Value(*(o.*member)) : Value(); }, set,
            [member, set](T& o, const StoredCell& cell) {
                if (cell.kind == StoredCell::Kind::Text) {
                    auto& target = o.*member;
                    if (target) {
                        target->assign(cell.text, cell.size);
                    } else {
                        target.emplace(cell.text, cell.size);
                    }
                } else if (cell.kind == StoredCell::Kind::Integer) {
                    o.*member = std::to_string(cell.integer);
                } else {
                    set(o, cell.value());
                }
            },
            [member](const T& o, StoredCell& cell) {
                const auto& value = o.*member;
                if (value) {
                    cell.kind = StoredCell::Kind::Text;
                    cell.text = value->data();
                    cell.size = value->size();
                } else {
                    cell.kind = StoredCell::Kind::Null;
                }
                return true;
            });
        return *this;
    }
    ClassBuilder& number(const std::string& name, Value T::*member) {
        auto set = [member](T& o, const Value& v) { o.*member = v; };
        add(
            name, PropertyKind::Number, [member](const T& o) { return o.*member; }, set, fillThrough(set),
            [member](const T& o, StoredCell& cell) { return property_detail::cellOf(o.*member, cell); });
        return *this;
    }
    ClassBuilder& integer(const std::string& name, long long T::*member) {
        auto set = [member](T& o, const Value& v) { o.*member = v.longLongValue(); };
        add(
            name, PropertyKind::Integer, [member](const T& o) { return Value(o.*member); }, set,
            [member, set](T& o, const StoredCell& cell) {
                if (cell.kind == StoredCell::Kind::Integer) {
                    o.*member = cell.integer;
                } else {
                    set(o, cell.value());
                }
            },
            [member](const T& o, StoredCell& cell) {
                cell.kind = StoredCell::Kind::Integer;
                cell.integer = o.*member;
                return true;
            });
        return *this;
    }
    ClassBuilder& flag(const std::string& name, bool T::*member) {
        auto set = [member](T& o, const Value& v) { o.*member = v.boolValue(); };
        add(
            name, PropertyKind::Flag, [member](const T& o) { return Value(o.*member); }, set,
            [member, set](T& o, const StoredCell& cell) {
                if (cell.kind == StoredCell::Kind::Integer) {
                    o.*member = cell.integer != 0;
                } else {
                    set(o, cell.value());
                }
            },
            [member](const T& o, StoredCell& cell) {
                cell.kind = StoredCell::Kind::Integer;
                cell.integer = (o.*member) ? 1 : 0;
                return true;
            });
        return *this;
    }
    ClassBuilder& real(const std::string& name, double T::*member) {
        auto set = [member](T& o, const Value& v) { o.*member = v.doubleValue(); };
        add(
            name, PropertyKind::Real, [member](const T& o) { return Value(o.*member); }, set,
            [member, set](T& o, const StoredCell& cell) {
                if (cell.kind == StoredCell::Kind::Integer) {
                    o.*member = static_cast<double>(cell.integer);
                } else if (cell.kind == StoredCell::Kind::Real) {
                    o.*member = cell.real;
                } else {
                    set(o, cell.value());
                }
            },
            [member](const T& o, StoredCell& cell) {
                cell.kind = StoredCell::Kind::Real;
                cell.real = o.*member;
                return true;
            });
        return *this;
    }
    ClassBuilder& collection(const std::string& name, Value T::*member) {
        auto set = [member](T& o, const Value& v) { o.*member = property_detail::parsedCollection(v); };
        add(
            name, PropertyKind::Collection, [member](const T& o) { return o.*member; }, set, fillThrough(set),
            [member](const T& o, StoredCell& cell) { return property_detail::cellOf(o.*member, cell); });
        return *this;
    }
    // A list of objects of another described class U (which has a static `staticClassInfo()`).
    template <class U>
    ClassBuilder& objects(const std::string& name, std::vector<std::shared_ptr<U>> T::*member) {
        auto get = [member](const T& o) {
            ValueArray items;
            for (const auto& item : o.*member) {
                items.push_back(item ? property_detail::dictionaryOf(*item) : Value());
            }
            return Value(std::move(items));
        };
        auto set = [member](T& o, const Value& v) {
            std::vector<std::shared_ptr<U>> items;
            const Value list = property_detail::parsedCollection(v);
            for (const Value& entry : list.array()) {
                auto item = std::make_shared<U>();
                const ClassInfo& cls = U::staticClassInfo();
                for (const auto& [key, value] : entry.dictionary()) cls.setValueForKey(*item, key, value);
                items.push_back(std::move(item));
            }
            o.*member = std::move(items);
        };
        // An empty list is stored as the text "[]" (what `get` gives, written as JSON) without building
        // it; a list with items goes through `get`.
        auto cell = [member](const T& o, StoredCell& stored) {
            if (!(o.*member).empty()) return false;
            stored.kind = StoredCell::Kind::Text;
            stored.text = "[]";
            stored.size = 2;
            return true;
        };
        add(name, PropertyKind::ObjectArray, get, set, fillThrough(set), cell);
        return *this;
    }

    ClassInfo build() { return std::move(info_); }

private:
    static ClassInfo::Factory makeFactory() {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            return [] { return std::static_pointer_cast<KeyValueObject>(std::make_shared<T>()); };
        } else {
            return {};
        }
    }
    static ClassInfo::BatchFactory makeBatchFactory() {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            return [](std::size_t count) {
                std::vector<std::shared_ptr<KeyValueObject>> objects;
                if (count == 0) return objects;
                auto block = std::make_shared<T[]>(count);
                objects.reserve(count);
                for (std::size_t i = 0; i < count; ++i)
                    objects.push_back(std::shared_ptr<KeyValueObject>(block, &block[i]));
                return objects;
            };
        } else {
            return {};
        }
    }
    // Without a typed fill of its own, a property fills from a cell through its Value setter.
    template <class Set>
    static auto fillThrough(Set set) {
        return [set](T& o, const StoredCell& cell) { set(o, cell.value()); };
    }
    // Without a cell of its own (lists of objects), a write takes the property through `get`.
    template <class Get, class Set>
    void add(const std::string& name, PropertyKind kind, Get get, Set set) {
        add(name, kind, get, set, fillThrough(set), nullptr);
    }
    template <class Get, class Set, class Fill, class Cell>
    void add(const std::string& name, PropertyKind kind, Get get, Set set, Fill fill, Cell cell) {
        PropertyInfo property{
            name,
            kind,
            [get](const KeyValueObject& o) { return get(static_cast<const T&>(o)); },
            [set](KeyValueObject& o, const Value& v) { set(static_cast<T&>(o), v); },
            [fill](KeyValueObject& o, const StoredCell& stored) { fill(static_cast<T&>(o), stored); },
            {}};
        if constexpr (!std::is_null_pointer_v<Cell>) {
            property.cell = [cell](const KeyValueObject& o, StoredCell& stored) {
                return cell(static_cast<const T&>(o), stored);
            };
        }
        info_.addProperty(std::move(property));
    }

    ClassInfo info_;
};

// Classes by name. A class is found only after it registered (see ClassRegistration).
class ClassRegistry {
public:
    static ClassRegistry& shared() {
        static ClassRegistry registry;
        return registry;
    }
    void registerClass(const ClassInfo& info) {
        std::lock_guard<std::mutex> lock(mutex_);
        classes_[info.name()] = &info;
    }
    const ClassInfo* classNamed(const std::string& name) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = classes_.find(name);
        return found == classes_.end() ? nullptr : found->second;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, const ClassInfo*> classes_;
};

// One object per class, in the class's source file: registers the class when the program starts.
struct ClassRegistration {
    explicit ClassRegistration(const ClassInfo& info) { ClassRegistry::shared().registerClass(info); }
};
