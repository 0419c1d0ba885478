/*
 * Turns a Value tree into tagged bytes and back. encode walks the tree recursively and appends to
 * one growing buffer; Reader moves a cursor over the bytes and rebuilds the tree by the same
 * recursion, so a layout change on one side needs its match on the other. Reads check the
 * remaining bytes before the cursor moves, and a failing read unwinds the whole call chain with
 * false. The unarchiver then drops the partial tree and returns nullopt.
 */
#include "NSKeyedArchiver.h"

#include <cstring>

namespace {

constexpr char kMagic[4] = {'Q', 'K', 'A', '1'};
// Bounds Reader's recursion, so that deeply nested input ends in an error instead of exhausting
// the stack. The root is at depth 0, so depth 512 is still read and 513 is refused.
constexpr std::size_t kMaxDepth = 512;

// These numbers are written into archives. Reordering them or inserting one in the middle would
// change the meaning of data already stored, so a new kind belongs at the end.
enum Tag : std::uint8_t { Null, False, True, Integer, Real, Text, Data, Array, Dictionary };

// Writes seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes
// 0xAC 0x02. The do loop makes 0 take one byte rather than none.
void putLength(Bytes& out, std::uint64_t n) {
    do {
        std::uint8_t byte = n & 0x7f;
        n >>= 7;
        out.push_back(n ? (byte | 0x80) : byte);
    } while (n);
}

// Shifting fixes the byte order whatever the machine's own is: 1 gives 01 and then seven zero
// bytes.
void putFixed(Bytes& out, std::uint64_t bits) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void putBytes(Bytes& out, const void* data, std::size_t size) {
    putLength(out, size);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

void encode(Bytes& out, const Value& v) {
    switch (v.type()) {
        case Value::Type::Null:
            out.push_back(Null);
            break;
        case Value::Type::Bool:
            out.push_back(v.boolValue() ? True : False);
            break;
        case Value::Type::Integer:
            out.push_back(Integer);
            putFixed(out, static_cast<std::uint64_t>(v.longLongValue()));
            break;
        case Value::Type::Real: {
            out.push_back(Real);
            double d = v.doubleValue();
            std::uint64_t bits;
            // Copies the bit pattern instead of converting the number, so a value such as -0.0
            // comes back exactly.
            std::memcpy(&bits, &d, sizeof bits);
            putFixed(out, bits);
            break;
        }
        case Value::Type::Text:
            out.push_back(Text);
            putBytes(out, v.string().data(), v.string().size());
            break;
        case Value::Type::Data:
            out.push_back(Data);
            putBytes(out, v.bytes().data(), v.bytes().size());
            break;
        case Value::Type::Array:
            out.push_back(Array);
            putLength(out, v.array().size());
            for (const Value& item : v.array()) encode(out, item);
            break;
        case Value::Type::Dictionary:
            out.push_back(Dictionary);
            putLength(out, v.dictionary().size());
            for (const auto& [key, item] : v.dictionary()) {
                putBytes(out, key.data(), key.size());
                encode(out, item);
            }
            break;
    }
}

class Reader {
public:
    // Keeps pointers to the bytes and to `error`, so both must outlive the reader. `error` may be
    // null.
    Reader(const Bytes& data, std::string* error)
        : p_(data.data()), end_(data.data() + data.size()), error_(error) {}

    bool magic() {
        // The size test comes first, so memcmp never reads past the end of a short or empty input.
        if (static_cast<std::size_t>(end_ - p_) < sizeof kMagic ||
            std::memcmp(p_, kMagic, sizeof kMagic) != 0) {
            return fail("not a keyed archive");
        }
        p_ += sizeof kMagic;
        return true;
    }

    bool atEnd() const { return p_ == end_; }

    bool value(Value& out, std::size_t depth) {
        if (depth > kMaxDepth) return fail("archive nested too deeply");
        std::uint8_t tag;
        if (!byte(tag)) return false;
        switch (tag) {
            case Null:
                out = Value();
                return true;
            case False:
            case True:
                out = Value(tag == True);
                return true;
            case Integer: {
                std::uint64_t bits;
                if (!fixed(bits)) return false;
                out = Value(static_cast<long long>(bits));
                return true;
            }
            case Real: {
                std::uint64_t bits;
                if (!fixed(bits)) return false;
                double d;
                std::memcpy(&d, &bits, sizeof d);
                out = Value(d);
                return true;
            }
            case Text: {
                std::string s;
                if (!text(s)) return false;
                out = Value(std::move(s));
                return true;
            }
            case Data: {
                std::uint64_t n;
                if (!length(n)) return false;
                // length has already checked that n bytes are left, so this range stays inside the
                // archive.
                out = Value::data(Bytes(p_, p_ + n));
                p_ += n;
                return true;
            }
            case Array: {
                std::uint64_t n;
                if (!count(n)) return false;
                // All n items are made before the first is read. count has bounded n by the bytes
                // left, so a tiny archive cannot ask for a huge array.
                ValueArray items(n);
                for (Value& item : items) {
                    if (!value(item, depth + 1)) return false;
                }
                out = Value(std::move(items));
                return true;
            }
            case Dictionary: {
                std::uint64_t n;
                if (!count(n)) return false;
                ValueDictionary entries;
                for (std::uint64_t i = 0; i < n; ++i) {
                    std::string key;
                    Value item;
                    if (!text(key) || !value(item, depth + 1)) return false;
                    // A key that occurs twice keeps its last value.
                    entries.insert_or_assign(std::move(key), std::move(item));
                }
                out = Value(std::move(entries));
                return true;
            }
            default:
                return fail("unknown tag " + std::to_string(tag));
        }
    }

    // Returns false so that a caller can fail and return in one statement. A later reason replaces
    // an earlier one.
    bool fail(const std::string& reason) {
        if (error_) *error_ = reason;
        return false;
    }

private:
    bool byte(std::uint8_t& b) {
        if (p_ == end_) return fail("archive ends early");
        b = *p_++;
        return true;
    }
    bool fixed(std::uint64_t& bits) {
        if (end_ - p_ < 8) return fail("archive ends early");
        bits = 0;
        for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(p_[i]) << (8 * i);
        p_ += 8;
        return true;
    }
    // A length of bytes that must all be present.
    bool length(std::uint64_t& n) {
        n = 0;
        // The limit allows ten bytes, with shifts 0 to 63, which covers 64 bits. For 0xAC 0x02 the
        // loop adds 44 and 2 << 7 = 256, giving 300. Input that stops inside a length is reported
        // as "bad length", since that reason replaces the one set by byte.
        for (int shift = 0;; shift += 7) {
            std::uint8_t b;
            if (shift > 63 || !byte(b)) return fail("bad length");
            n |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        // Compares n with the bytes left instead of forming p_ + n, which for a large n would
        // point outside the buffer.
        if (n > static_cast<std::uint64_t>(end_ - p_)) return fail("archive ends early");
        return true;
    }
    // An element count: each element takes at least one byte, which bounds it.
    bool count(std::uint64_t& n) { return length(n); }
    bool text(std::string& s) {
        std::uint64_t n;
        if (!length(n)) return false;
        // The explicit length keeps zero bytes inside the text.
        s.assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return true;
    }

    const std::uint8_t* p_;
    const std::uint8_t* end_;
    std::string* error_;
};

}  // namespace

Bytes NSKeyedArchiver::archivedDataWithRootObject(const Value& root) {
    Bytes out(kMagic, kMagic + sizeof kMagic);
    encode(out, root);
    return out;
}

std::optional<Value> NSKeyedUnarchiver::unarchiveObjectWithData(const Bytes& data, std::string* error) {
    Reader reader(data, error);
    Value root;
    if (!reader.magic() || !reader.value(root, 0)) return std::nullopt;
    // A complete value with bytes after it is refused too: the archive has to fill `data` exactly.
    if (!reader.atEnd()) {
        reader.fail("bytes after the archive");
        return std::nullopt;
    }
    return root;
}
