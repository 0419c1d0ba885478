#pragma once
// Value: the one dynamic value of the app. It stands where the platform has its property-list objects
// (a server dictionary, an array, a number, a text, the null object, raw data).
//
// - Arrays and dictionaries are shared like immutable collections: copying a Value is cheap, and a
//   mutation (set, append, erase) copies the collection first when another Value still shares it.
// - A missing dictionary key is not the same as a key holding null: `find` answers nullptr for the
//   first and a pointer to a null Value for the second. `operator[]` answers a null Value for both.
// - Numbers compare by value across integer and real (586 == 586.0); nothing else converts in `==`.
// - The lenient readers (`intValue`, `doubleValue`, `stringValue`, `boolValue`) behave like the
//   platform's number and text readers: "12" reads as 12, 12 reads as "12", null reads as 0 / "".
//
// A Value is not synchronised: share it across threads only as a const copy.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class Value;
using ValueArray = std::vector<Value>;
using ValueDictionary = std::map<std::string, Value>;
using Bytes = std::vector<std::uint8_t>;

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, Text, Data, Array, Dictionary };

    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(bool b);
    Value(int i);
    Value(long i);
    Value(long long i);
    Value(unsigned int i);
    Value(unsigned long i);
    Value(unsigned long long i);
    Value(double d);
    Value(float d);
    Value(const char* s);
    Value(std::string s);
    Value(std::string_view s);
    Value(ValueArray a);
    Value(ValueDictionary d);
    Value(std::initializer_list<std::pair<const std::string, Value>> dictionary);
    static Value data(Bytes bytes);
    // Factories. They take an argument so that they do not clash with the strict views `array()` and
    // `dictionary()` below: write `Value::array({})` / `Value::dictionary({})` (or emptyArray() /
    // emptyDictionary()) for empty ones.
    static Value array(std::initializer_list<Value> items);
    static Value dictionary(std::initializer_list<std::pair<const std::string, Value>> items);
    static Value emptyArray() { return Value(ValueArray{}); }
    static Value emptyDictionary() { return Value(ValueDictionary{}); }

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isInteger() const { return type_ == Type::Integer; }
    bool isReal() const { return type_ == Type::Real; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real || type_ == Type::Bool; }
    bool isString() const { return type_ == Type::Text; }
    bool isData() const { return type_ == Type::Data; }
    bool isArray() const { return type_ == Type::Array; }
    bool isDictionary() const { return type_ == Type::Dictionary; }

    // Lenient readers.
    bool boolValue() const;
    int intValue() const;
    long long longLongValue() const;
    double doubleValue() const;
    std::string stringValue() const;  // text as is, numbers printed, null → "", others → description()

    // Strict views: an empty static object when the Value is of another type.
    const std::string& string() const;
    const Bytes& bytes() const;
    const ValueArray& array() const;
    const ValueDictionary& dictionary() const;

    // Dictionary access.
    const Value* find(const std::string& key) const;  // nullptr when missing or not a dictionary
    bool contains(const std::string& key) const { return find(key) != nullptr; }
    const Value& operator[](const std::string& key) const;  // null when missing
    const Value& operator[](const char* key) const { return (*this)[std::string(key)]; }
    // Turns a null (or any non-dictionary) Value into a dictionary. Answers *this, for chaining.
    Value& set(const std::string& key, Value value);
    bool erase(const std::string& key);
    std::vector<std::string> keys() const;

    // Array access.
    const Value& operator[](std::size_t index) const;  // null when out of range
    // Any other integer type (so that v[0] is not ambiguous with the const char* key).
    template <class Integer>
    requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>) const Value& operator[](
        Integer index) const {
        if constexpr (std::is_signed_v<Integer>) {
            if (index < 0) return (*this)[static_cast<std::size_t>(-1)];
        }
        return (*this)[static_cast<std::size_t>(index)];
    }
    const Value& at(std::size_t index) const { return (*this)[index]; }
    Value& append(Value value);  // turns a null (or any non-array) Value into an array; answers *this
    std::size_t size() const;    // element count of an array or dictionary, byte count of data or text
    bool empty() const { return size() == 0; }

    friend bool operator==(const Value& a, const Value& b);
    friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }

    // JSON (compact output; fragments allowed on input). Data is written as Base64 text.
    static std::optional<Value> fromJSON(std::string_view text, std::string* error = nullptr);
    std::string toJSON() const;
    // The text a store writes for a non-scalar object: JSON for arrays and dictionaries, the plain text
    // for strings, the number for numbers.
    std::string description() const;

private:
    ValueArray& mutableArray();
    ValueDictionary& mutableDictionary();

    Type type_ = Type::Null;
    bool bool_ = false;
    long long integer_ = 0;
    double real_ = 0;
    std::shared_ptr<const void> shared_;  // std::string, Bytes, ValueArray or ValueDictionary by type_
};
