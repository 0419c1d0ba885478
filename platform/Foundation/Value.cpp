/*
 * Holds a dynamic value as a type tag plus either an inline scalar or a shared pointer to text,
 * bytes, an array or a dictionary. The tag decides how the untyped pointer may be cast, so the two
 * change together and the strict views test the tag first. The lenient readers build on those
 * views and on the parsing and clamping helpers. Changes to collections go through mutableArray or
 * mutableDictionary, which copy a collection with other owners before it is edited.
 */
#include "Value.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The strict views return references, so on a type mismatch they need an object that outlives the
// call. This static and the ones below serve for that.
const std::string& emptyString() {
    static const std::string empty;
    return empty;
}
const Bytes& emptyBytes() {
    static const Bytes empty;
    return empty;
}
const ValueArray& emptyArrayObject() {
    static const ValueArray empty;
    return empty;
}
const ValueDictionary& emptyDictionaryObject() {
    static const ValueDictionary empty;
    return empty;
}
const Value& nullValue() {
    static const Value null;
    return null;
}

// The shortest text that reads back as the same double ("%@" of a number: 434, 85.3, 7.5).
std::string formatReal(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buffer[64];
    // With no precision given, to_chars picks the shorter of fixed and scientific form: 586.0
    // gives "586", 1e20 gives "1e+20". It writes no terminator, so result.ptr marks the end.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

const char* skipSpace(const char* p) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// NSString's intValue / longLongValue: leading white space, an optional sign, digits; clamps.
long long parseLeadingInteger(const std::string& text) {
    const char* p = skipSpace(text.c_str());
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    unsigned long long magnitude = 0;
    bool overflow = false;
    while (*p >= '0' && *p <= '9') {
        unsigned digit = static_cast<unsigned>(*p++ - '0');
        // Tested before multiplying, as unsigned arithmetic would wrap silently. After
        // 1844674407370955161 a digit 5 still fits in 64 bits, while a 6 sets overflow and ends
        // the loop.
        if (magnitude > (ULLONG_MAX - digit) / 10) {
            overflow = true;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        // The negative side reaches one further than the positive: 9223372036854775808 stands for
        // LLONG_MIN, which cannot be made by negating a long long, so it is returned by name.
        if (overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX) + 1) return LLONG_MIN;
        return magnitude == static_cast<unsigned long long>(LLONG_MAX) + 1
                   ? LLONG_MIN
                   : -static_cast<long long>(magnitude);
    }
    if (overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX)) return LLONG_MAX;
    return static_cast<long long>(magnitude);
}

double parseLeadingReal(const std::string& text) {
    const char* p = skipSpace(text.c_str());
    // from_chars leaves value alone when it finds no number or one out of range, so "abc" and
    // "1e999" both read as 0. Text after the number is ignored: "7.5kg" gives 7.5.
    double value = 0;
    // from_chars is locale-independent; it takes no leading '+'.
    if (*p == '+') ++p;
    std::from_chars(p, text.c_str() + text.size(), value);
    return value;
}

long long clampToLongLong(double d) {
    if (std::isnan(d)) return 0;
    // As a double this literal rounds to 2^63, so the test stops values too large for the cast,
    // which would be undefined. The cast itself cuts toward zero: -2.7 gives -2.
    if (d >= 9223372036854775807.0) return LLONG_MAX;
    if (d <= -9223372036854775808.0) return LLONG_MIN;
    return static_cast<long long>(d);
}

// Compares as integers, because casting i to double could round: 9007199254740993 would become
// 9007199254740992.0 and match it. The range test must precede the cast back; it also turns away
// infinities, which pass the trunc test.
bool sameNumber(long long i, double r) {
    if (std::isnan(r) || r != std::trunc(r)) return false;
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
    return static_cast<long long>(r) == i;
}

}  // namespace

Value::Value(bool b) : type_(Type::Bool), bool_(b) {}
Value::Value(int i) : type_(Type::Integer), integer_(i) {}
Value::Value(long i) : type_(Type::Integer), integer_(i) {}
Value::Value(long long i) : type_(Type::Integer), integer_(i) {}
Value::Value(unsigned int i) : type_(Type::Integer), integer_(i) {}
Value::Value(unsigned long i) : Value(static_cast<unsigned long long>(i)) {}
// Values above LLONG_MAX become Real and may lose low digits: ULLONG_MAX is stored as
// 18446744073709551616.0.
Value::Value(unsigned long long i) {
    if (i <= static_cast<unsigned long long>(LLONG_MAX)) {
        type_ = Type::Integer;
        integer_ = static_cast<long long>(i);
    } else {
        type_ = Type::Real;
        real_ = static_cast<double>(i);
    }
}
Value::Value(double d) : type_(Type::Real), real_(d) {}
Value::Value(float d) : type_(Type::Real), real_(d) {}
// A null pointer gives empty text, not a null Value.
Value::Value(const char* s) : Value(std::string(s ? s : "")) {}
Value::Value(std::string s) : type_(Type::Text), shared_(std::make_shared<const std::string>(std::move(s))) {}
Value::Value(std::string_view s) : Value(std::string(s)) {}
Value::Value(ValueArray a) : type_(Type::Array), shared_(std::make_shared<ValueArray>(std::move(a))) {}
Value::Value(ValueDictionary d)
    : type_(Type::Dictionary), shared_(std::make_shared<ValueDictionary>(std::move(d))) {}
Value::Value(std::initializer_list<std::pair<const std::string, Value>> dictionary)
    : Value(ValueDictionary(dictionary)) {}

Value Value::data(Bytes bytes) {
    Value v;
    v.type_ = Type::Data;
    v.shared_ = std::make_shared<const Bytes>(std::move(bytes));
    return v;
}

Value Value::array(std::initializer_list<Value> items) {
    return Value(ValueArray(items));
}

Value Value::dictionary(std::initializer_list<std::pair<const std::string, Value>> items) {
    return Value(ValueDictionary(items));
}

bool Value::boolValue() const {
    switch (type_) {
        case Type::Bool:
            return bool_;
        case Type::Integer:
            return integer_ != 0;
        case Type::Real:
            return real_ != 0;
        case Type::Text: {
            // NSString's boolValue: after white space, an optional sign and zeros, "Y", "y", "T", "t"
            // or a digit 1-9 reads as YES.
            const char* p = skipSpace(string().c_str());
            // "-007" gives true at the 7; "0.5" gives false because the scan stops at the point.
            if (*p == '+' || *p == '-') ++p;
            while (*p == '0') ++p;
            return *p == 'Y' || *p == 'y' || *p == 'T' || *p == 't' || (*p >= '1' && *p <= '9');
        }
        default:
            return false;
    }
}

// Narrows by clamping rather than wrapping: 3000000000 reads as 2147483647.
int Value::intValue() const {
    long long v = longLongValue();
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

long long Value::longLongValue() const {
    switch (type_) {
        case Type::Bool:
            return bool_ ? 1 : 0;
        case Type::Integer:
            return integer_;
        case Type::Real:
            return clampToLongLong(real_);
        // Only the leading integer counts: "12.9" gives 12 and "1e3" gives 1.
        case Type::Text:
            return parseLeadingInteger(string());
        default:
            return 0;
    }
}

double Value::doubleValue() const {
    switch (type_) {
        case Type::Bool:
            return bool_ ? 1 : 0;
        case Type::Integer:
            return static_cast<double>(integer_);
        case Type::Real:
            return real_;
        case Type::Text:
            return parseLeadingReal(string());
        default:
            return 0;
    }
}

std::string Value::stringValue() const {
    switch (type_) {
        case Type::Null:
            return {};
        case Type::Text:
            return string();
        default:
            return description();
    }
}

std::string Value::description() const {
    switch (type_) {
        case Type::Null:
            return {};
        case Type::Bool:
            return bool_ ? "1" : "0";
        case Type::Integer:
            return std::to_string(integer_);
        case Type::Real:
            return formatReal(real_);
        case Type::Text:
            return string();
        case Type::Data: {
            // The platform's data description: "<0a1b2c3d 4e5f>".
            static const char digits[] = "0123456789abcdef";
            std::string text = "<";
            const Bytes& b = bytes();
            for (std::size_t i = 0; i < b.size(); ++i) {
                // A space goes before bytes 4, 8, 12 and so on, but not after the opening bracket.
                // Empty data gives "<>".
                if (i > 0 && i % 4 == 0) text += ' ';
                text += digits[b[i] >> 4];
                text += digits[b[i] & 15];
            }
            text += '>';
            return text;
        }
        case Type::Array:
        case Type::Dictionary:
            return toJSON();
    }
    return {};
}

// The reference leads into the shared object: use it only while a Value still holds that object,
// and fetch it again after a change, which may have switched this Value to a copy.
const std::string& Value::string() const {
    return type_ == Type::Text ? *static_cast<const std::string*>(shared_.get()) : emptyString();
}
const Bytes& Value::bytes() const {
    return type_ == Type::Data ? *static_cast<const Bytes*>(shared_.get()) : emptyBytes();
}
const ValueArray& Value::array() const {
    return type_ == Type::Array ? *static_cast<const ValueArray*>(shared_.get()) : emptyArrayObject();
}
const ValueDictionary& Value::dictionary() const {
    return type_ == Type::Dictionary ? *static_cast<const ValueDictionary*>(shared_.get())
                                     : emptyDictionaryObject();
}

const Value* Value::find(const std::string& key) const {
    if (type_ != Type::Dictionary) return nullptr;
    const ValueDictionary& d = dictionary();
    auto it = d.find(key);
    return it == d.end() ? nullptr : &it->second;
}

const Value& Value::operator[](const std::string& key) const {
    const Value* v = find(key);
    return v ? *v : nullValue();
}

const Value& Value::operator[](std::size_t index) const {
    const ValueArray& a = array();
    // A negative index given to the header's template arrives here as a huge size_t and so answers
    // null.
    return index < a.size() ? a[index] : nullValue();
}

// Copy on write: the collection objects are created non-const (make_shared<ValueArray>), so casting the
// constness away is sound once this Value is the only owner.
ValueArray& Value::mutableArray() {
    // A Value of another type loses its old content here and becomes an empty array.
    if (type_ != Type::Array) {
        *this = Value(ValueArray{});
    } else if (shared_.use_count() != 1) {
        // The copy is one level deep: nested collections stay shared until they are changed
        // themselves.
        shared_ = std::make_shared<ValueArray>(array());
    }
    return *const_cast<ValueArray*>(static_cast<const ValueArray*>(shared_.get()));
}

ValueDictionary& Value::mutableDictionary() {
    if (type_ != Type::Dictionary) {
        *this = Value(ValueDictionary{});
    } else if (shared_.use_count() != 1) {
        shared_ = std::make_shared<ValueDictionary>(dictionary());
    }
    return *const_cast<ValueDictionary*>(static_cast<const ValueDictionary*>(shared_.get()));
}

Value& Value::set(const std::string& key, Value value) {
    // An existing key gets the new value. In v.set("self", v) the argument is a copy sharing the
    // map, so the owner count is 2 and the map is cloned first: the entry holds the old content
    // and no cycle arises.
    mutableDictionary().insert_or_assign(key, std::move(value));
    return *this;
}

bool Value::erase(const std::string& key) {
    // Looking first keeps a missing key from copying a shared map, and a Value of another type
    // from being turned into a dictionary.
    if (!find(key)) return false;
    mutableDictionary().erase(key);
    return true;
}

std::vector<std::string> Value::keys() const {
    std::vector<std::string> result;
    result.reserve(dictionary().size());
    for (const auto& entry : dictionary()) result.push_back(entry.first);
    return result;
}

Value& Value::append(Value value) {
    // As in set, appending a Value to itself stores its earlier content.
    mutableArray().push_back(std::move(value));
    return *this;
}

std::size_t Value::size() const {
    switch (type_) {
        case Type::Text:
            return string().size();
        case Type::Data:
            return bytes().size();
        case Type::Array:
            return array().size();
        case Type::Dictionary:
            return dictionary().size();
        // Null and numbers have size 0, so empty() is true even for 5.
        default:
            return 0;
    }
}

bool operator==(const Value& a, const Value& b) {
    using Type = Value::Type;
    // Comes before the type check, since Bool, Integer and Real may equal one another.
    if (a.isNumber() && b.isNumber()) {
        // Numbers by value, as the platform's numbers compare (586 == 586.0, YES == 1).
        auto integerOf = [](const Value& v) {
            return v.type_ == Type::Bool ? (v.bool_ ? 1LL : 0LL) : v.integer_;
        };
        if (a.type_ == Type::Real && b.type_ == Type::Real) return a.real_ == b.real_;
        if (a.type_ == Type::Real) return sameNumber(integerOf(b), a.real_);
        if (b.type_ == Type::Real) return sameNumber(integerOf(a), b.real_);
        return integerOf(a) == integerOf(b);
    }
    if (a.type_ != b.type_) return false;
    // Copies that still share their object are equal without walking it. Nulls have no object and
    // go on to the switch.
    if (a.shared_ && a.shared_ == b.shared_) return true;
    switch (a.type_) {
        case Type::Null:
            return true;
        case Type::Text:
            return a.string() == b.string();
        case Type::Data:
            return a.bytes() == b.bytes();
        case Type::Array:
            return a.array() == b.array();
        case Type::Dictionary:
            return a.dictionary() == b.dictionary();
        default:
            return false;
    }
}
