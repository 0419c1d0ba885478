#pragma once
// User defaults: a small typed key-value store kept as a JSON file in the app container
// (Library/Preferences/<suite>.json). Setters change memory and mark the store dirty; synchronize()
// writes the file atomically (temporary file, fsync, rename) and owner-only (0600), so a crash during a
// write leaves the old file or the new one, never a partial one. The destructor synchronizes too.
//
// Data values survive the JSON file as {"$data": "<Base64>"}; integers and reals keep their kinds.
//
// Threading: safe from any thread.
#include <mutex>
#include <optional>
#include <string>

#include "Value.h"

class NSUserDefaults {
public:
    // The app's store (suite "standard"), in the current container: after AppContainer::setRoot moves the
    // container (tests), the next call reloads from the new place.
    static NSUserDefaults& standardUserDefaults();

    // A store at an explicit file path, read at once.
    explicit NSUserDefaults(std::string path);
    ~NSUserDefaults();
    NSUserDefaults(const NSUserDefaults&) = delete;
    NSUserDefaults& operator=(const NSUserDefaults&) = delete;

    const std::string& path() const { return path_; }

    // Readers: the stored value, or the zero value of the type when missing or of another kind
    // (numbers read leniently, as the platform does: "12" → 12, 1 → YES).
    Value objectForKey(const std::string& key) const;        // null when missing
    std::string stringForKey(const std::string& key) const;  // "" when missing or not text/number
    std::optional<std::string> optionalStringForKey(const std::string& key) const;  // nullopt when missing
    bool boolForKey(const std::string& key) const;
    long long integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::optional<Bytes> dataForKey(const std::string& key) const;  // nullopt when missing or not data
    Value arrayForKey(const std::string& key) const;                // null when missing or not an array
    Value dictionaryForKey(const std::string& key) const;           // null when missing or not a dictionary
    bool containsKey(const std::string& key) const;
    Value dictionaryRepresentation() const;

    // Setters. Setting a null Value removes the key, as setObject:nil does.
    void setObject(const Value& value, const std::string& key);
    void setString(const std::string& value, const std::string& key) { setObject(Value(value), key); }
    void setBool(bool value, const std::string& key) { setObject(Value(value), key); }
    void setInteger(long long value, const std::string& key) { setObject(Value(value), key); }
    void setDouble(double value, const std::string& key) { setObject(Value(value), key); }
    void setData(const Bytes& value, const std::string& key) { setObject(Value::data(value), key); }
    void removeObjectForKey(const std::string& key);

    // Writes the file when something changed since the last write. False when the write failed (the
    // changes stay in memory and the next synchronize tries again).
    bool synchronize();
    // Drops what is in memory and reads the file again (what a relaunch would see).
    void reload();

private:
    void load();  // with mutex_ held
    bool writeLocked();

    mutable std::mutex mutex_;
    std::string path_;
    Value values_ = Value::emptyDictionary();
    bool dirty_ = false;
};
