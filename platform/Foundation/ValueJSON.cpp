// JSON reading and writing of Value: the one source file that includes nlohmann-json for it.
#include <charconv>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "Crypto.h"
#include "Value.h"

namespace {

// Deeper documents are refused: destroying or writing a Value recurses once per level.
constexpr std::size_t kMaxDepth = 512;

// Builds the Value straight from the parser's events (no intermediate nlohmann::json tree).
class ValueBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    // Scalar events hand their value to add; a handler that answers false makes the parser stop.
    bool null() override { return add(Value()); }
    bool boolean(bool b) override { return add(Value(b)); }
    bool number_integer(number_integer_t i) override { return add(Value(static_cast<long long>(i))); }
    // The parser reports integers without a minus sign here. The constructor stores 5 as Integer
    // and turns 9223372036854775808 into Real.
    bool number_unsigned(number_unsigned_t u) override {
        return add(Value(static_cast<unsigned long long>(u)));
    }
    bool number_float(number_float_t d, const string_t&) override { return add(Value(d)); }
    bool string(string_t& s) override { return add(Value(std::move(s))); }
    // JSON text has no binary values; the interface requires the handler all the same.
    bool binary(binary_t&) override { return add(Value()); }

    bool start_object(std::size_t) override { return open(Frame::Kind::Dictionary); }
    // The key waits in its object's frame until add takes it. For {"a":[1]} the array opens and
    // closes on top of that frame and is then stored under "a".
    bool key(string_t& key) override {
        stack_.back().key = std::move(key);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Frame::Kind::Array); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        // Keeps the message for fromJSON; the false below ends the parse.
        error_ = e.what();
        (void)position;
        return false;
    }

    const std::string& error() const { return error_; }
    // Moves the result out, so call it once, after a parse that succeeded.
    Value takeResult() { return std::move(result_); }

private:
    // One open array or object. kind tells which of the two collections is being filled; the other
    // stays empty, and key matters only for a dictionary.
    struct Frame {
        enum class Kind { Array, Dictionary } kind;
        ValueArray array;
        ValueDictionary dictionary;
        std::string key;
    };

    bool open(Frame::Kind kind) {
        // The check comes before the push, so 512 open levels pass and the next one ends the parse
        // with this message, without a parse_error event.
        if (stack_.size() >= kMaxDepth) {
            error_ = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
            return false;
        }
        stack_.push_back(Frame{kind, {}, {}, {}});
        return true;
    }

    bool close() {
        // The frame must leave the stack before add runs, so that the finished collection lands in
        // its parent, or in result_ when it was the outermost.
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        if (frame.kind == Frame::Kind::Array) return add(Value(std::move(frame.array)));
        return add(Value(std::move(frame.dictionary)));
    }

    bool add(Value value) {
        // With no open collection this value is the whole document, which may be a lone scalar.
        if (stack_.empty()) {
            result_ = std::move(value);
        } else if (stack_.back().kind == Frame::Kind::Array) {
            stack_.back().array.push_back(std::move(value));
        } else {
            // A repeated key keeps the last value, as the platform's reader does.
            stack_.back().dictionary.insert_or_assign(std::move(stack_.back().key), std::move(value));
        }
        return true;
    }

    std::vector<Frame> stack_;
    Value result_;
    std::string error_;
};

// Writes compact JSON directly (nlohmann's escaping rules: UTF-8 kept as is, control characters escaped).
void writeString(std::string& out, const std::string& s) {
    static const char digits[] = "0123456789abcdef";
    out += '"';
    // runStart marks the first byte not yet written. For a"b the loop stops at index 1, writes a,
    // sets runStart to 2 and writes the escaped quote; the final append writes b.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        // Bytes from 0x80 up pass unchanged. As a signed char they would be negative and be taken
        // for control characters.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s, runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                out += "\\u00";
                out += digits[c >> 4];
                out += digits[c & 15];
        }
    }
    out.append(s, runStart, std::string::npos);
    out += '"';
}

void writeReal(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";  // JSON has no NaN or infinity
        return;
    }
    // The shortest text that reads back as the same double, kept a real: "586.0", "85.3", "1e+20".
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    out += text;
    // Without this, 586.0 would be written as 586 and read back as Integer.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void write(std::string& out, const Value& v) {
    switch (v.type()) {
        case Value::Type::Null:
            out += "null";
            break;
        case Value::Type::Bool:
            out += v.boolValue() ? "true" : "false";
            break;
        case Value::Type::Integer: {
            char buffer[24];
            auto result = std::to_chars(buffer, buffer + sizeof buffer, v.longLongValue());
            out.append(buffer, result.ptr);
            break;
        }
        case Value::Type::Real:
            writeReal(out, v.doubleValue());
            break;
        case Value::Type::Text:
            writeString(out, v.string());
            break;
        case Value::Type::Data:
            // Base64 uses no character that needs escaping. Reading the text back gives Text, not
            // Data.
            out += '"';
            out += base64Encode(v.bytes());
            out += '"';
            break;
        case Value::Type::Array: {
            out += '[';
            bool first = true;
            for (const Value& item : v.array()) {
                if (!first) out += ',';
                first = false;
                write(out, item);
            }
            out += ']';
            break;
        }
        case Value::Type::Dictionary: {
            out += '{';
            bool first = true;
            // Keys come out in the map's sorted order, whatever order they were added in.
            for (const auto& [key, item] : v.dictionary()) {
                if (!first) out += ',';
                first = false;
                writeString(out, key);
                out += ':';
                write(out, item);
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

std::optional<Value> Value::fromJSON(std::string_view text, std::string* error) {
    ValueBuilder builder;
    bool ok = false;
    try {
        // The final true asks for the whole text to be consumed, so "1 2" is refused.
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                       nlohmann::json::input_format_t::json, true);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
    if (!ok) {
        // The caller's error is written only on failure, and only when a pointer was given.
        if (error) *error = builder.error().empty() ? "malformed JSON" : builder.error();
        return std::nullopt;
    }
    return builder.takeResult();
}

std::string Value::toJSON() const {
    std::string out;
    write(out, *this);
    return out;
}
