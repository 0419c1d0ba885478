#include "NSUserDefaults.h"

#include <filesystem>

#include "Crypto.h"
#include "Log.h"
#include "NSFileManager.h"

namespace {

const char kDataTag[] = "$data";

// Data has no JSON form of its own: it is written as {"$data": "<Base64>"}.
Value encodeForFile(const Value& v) {
    switch (v.type()) {
        case Value::Type::Data:
            return Value::dictionary({{kDataTag, base64Encode(v.bytes())}});
        case Value::Type::Array: {
            ValueArray items;
            items.reserve(v.size());
            for (const Value& item : v.array()) items.push_back(encodeForFile(item));
            return Value(std::move(items));
        }
        case Value::Type::Dictionary: {
            ValueDictionary entries;
            for (const auto& [key, item] : v.dictionary()) entries.emplace(key, encodeForFile(item));
            return Value(std::move(entries));
        }
        default:
            return v;
    }
}

Value decodeFromFile(const Value& v) {
    if (v.isArray()) {
        ValueArray items;
        items.reserve(v.size());
        for (const Value& item : v.array()) items.push_back(decodeFromFile(item));
        return Value(std::move(items));
    }
    if (v.isDictionary()) {
        if (v.size() == 1 && v[kDataTag].isString()) {
            if (auto bytes = base64Decode(v[kDataTag].string())) return Value::data(std::move(*bytes));
        }
        ValueDictionary entries;
        for (const auto& [key, item] : v.dictionary()) entries.emplace(key, decodeFromFile(item));
        return Value(std::move(entries));
    }
    return v;
}

std::string standardPath() {
    return AppContainer::preferencesPath() + "/standard.json";
}

}  // namespace

NSUserDefaults& NSUserDefaults::standardUserDefaults() {
    static std::mutex mutex;
    static NSUserDefaults* defaults = nullptr;  // kept for the whole run; synchronize() before exit
    std::lock_guard<std::mutex> lock(mutex);
    std::string path = standardPath();
    if (!defaults) {
        defaults = new NSUserDefaults(path);
    } else if (defaults->path() != path) {
        // The container moved (tests): save what is pending in the old place if it is still there, then
        // read the new one.
        defaults->synchronize();
        std::lock_guard<std::mutex> inner(defaults->mutex_);
        defaults->path_ = path;
        defaults->load();
    }
    return *defaults;
}

NSUserDefaults::NSUserDefaults(std::string path) : path_(std::move(path)) {
    std::lock_guard<std::mutex> lock(mutex_);
    load();
}

NSUserDefaults::~NSUserDefaults() {
    synchronize();
}

void NSUserDefaults::load() {
    values_ = Value::emptyDictionary();
    dirty_ = false;
    NSFileManager& fm = NSFileManager::defaultManager();
    // Temporary files of a write that never finished (a crash) are garbage: the rename never happened.
    std::filesystem::path target(path_);
    std::string prefix = target.filename().string() + ".tmp.";
    for (const std::string& name : fm.contentsOfDirectoryAtPath(target.parent_path().string())) {
        if (name.rfind(prefix, 0) == 0) fm.removeItemAtPath((target.parent_path() / name).string());
    }
    std::optional<Bytes> bytes = fm.contentsAtPath(path_);
    if (!bytes) return;
    std::string error;
    std::optional<Value> parsed = Value::fromJSON(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
    if (!parsed || !parsed->isDictionary()) {
        QLOG_WARN("user defaults: unreadable file " + path_ + " (" + error + "); starting empty");
        return;
    }
    values_ = decodeFromFile(*parsed);
}

void NSUserDefaults::reload() {
    std::lock_guard<std::mutex> lock(mutex_);
    load();
}

Value NSUserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_[key];
}

bool NSUserDefaults::containsKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.contains(key);
}

std::string NSUserDefaults::stringForKey(const std::string& key) const {
    return optionalStringForKey(key).value_or(std::string());
}

std::optional<std::string> NSUserDefaults::optionalStringForKey(const std::string& key) const {
    Value v = objectForKey(key);
    if (v.isString()) return v.string();
    if (v.isNumber()) return v.stringValue();
    return std::nullopt;
}

bool NSUserDefaults::boolForKey(const std::string& key) const {
    Value v = objectForKey(key);
    return (v.isNumber() || v.isString()) && v.boolValue();
}

long long NSUserDefaults::integerForKey(const std::string& key) const {
    Value v = objectForKey(key);
    return (v.isNumber() || v.isString()) ? v.longLongValue() : 0;
}

double NSUserDefaults::doubleForKey(const std::string& key) const {
    Value v = objectForKey(key);
    return (v.isNumber() || v.isString()) ? v.doubleValue() : 0;
}

std::optional<Bytes> NSUserDefaults::dataForKey(const std::string& key) const {
    Value v = objectForKey(key);
    if (!v.isData()) return std::nullopt;
    return v.bytes();
}

Value NSUserDefaults::arrayForKey(const std::string& key) const {
    Value v = objectForKey(key);
    return v.isArray() ? v : Value();
}

Value NSUserDefaults::dictionaryForKey(const std::string& key) const {
    Value v = objectForKey(key);
    return v.isDictionary() ? v : Value();
}

Value NSUserDefaults::dictionaryRepresentation() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_;
}

void NSUserDefaults::setObject(const Value& value, const std::string& key) {
    if (value.isNull()) {
        removeObjectForKey(key);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    values_.set(key, value);
    dirty_ = true;
}

void NSUserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (values_.erase(key)) dirty_ = true;
}

bool NSUserDefaults::synchronize() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!dirty_) return true;
    return writeLocked();
}

bool NSUserDefaults::writeLocked() {
    // The folder is not created here: the container makes Library/Preferences, and a store whose
    // container went away (a test's) must not bring it back.
    NSFileManager& fm = NSFileManager::defaultManager();
    if (!fm.writeAtomically(path_, encodeForFile(values_).toJSON())) {
        QLOG_ERROR("user defaults: could not write " + path_);
        return false;
    }
    dirty_ = false;
    return true;
}
