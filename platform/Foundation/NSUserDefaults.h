#pragma once
// User defaults: a small typed key-value store kept as a JSON file in the app container
// (Library/Preferences/<suite>.json). Setters change memory; the store then writes the file by itself
// `writeDelay` seconds after the first unwritten change, on a background queue and on the current clock
// (Clock::current()), so every change made within that time costs one write and a process killed later
// keeps it. synchronize() writes at once. A write is atomic (temporary file, fsync, rename) and
// owner-only (0600), so a crash during a write leaves the old file or the new one, never a partial one.
// A write that fails keeps the changes in memory and is tried again, each time after twice the wait
// before (at most a minute); the destructor synchronizes what is left.
//
// A file that is not readable settings (not a JSON dictionary, or not readable at all) is never written
// over: it is moved beside itself as "<name>.unreadable-<local time>" and the store starts empty. The store
// keeps what went wrong for whoever tells the person (takeFileTrouble), and posts writeFailedNotification
// when writes start failing.
//
// Data values survive the JSON file as {"$data": "<Base64>"}; integers and reals keep their kinds.
//
// Threading: safe from any thread.
#include <memory>
#include <optional>
#include <string>

#include "Value.h"

class NSUserDefaults {
public:
    // The app's store (suite "standard"), in the current container: after AppContainer::setRoot moves the
    // container (tests), the next call reloads from the new place. It lasts for the whole run and has no
    // destructor to save it: the app's clean end synchronizes it, or the changes of the last second are lost.
    static NSUserDefaults& standardUserDefaults();

    // Seconds from the first unwritten change to the store's own write.
    static constexpr double writeDelay = 1.0;

    // A store at an explicit file path, read at once.
    explicit NSUserDefaults(std::string path);
    ~NSUserDefaults();
    NSUserDefaults(const NSUserDefaults&) = delete;
    NSUserDefaults& operator=(const NSUserDefaults&) = delete;

    std::string path() const;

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

    // Posted when a write fails after the file was read or after a write that worked: once for a spell of
    // failures, however long the retries go on. Posted on the writing thread, outside the store's locks,
    // with userInfo {"path": the file}. Observers take the news with takeFileTrouble.
    static constexpr const char* writeFailedNotification = "NSUserDefaultsWriteFailedNotification";
    // What went wrong with the file that nobody has been told of yet. Each piece of news is handed out
    // once; a new read (reload, a container moved) starts afresh.
    struct FileTrouble {
        // The last read found an unreadable file: the store started empty (the file was kept aside).
        bool reset = false;
        // Writes have failed since the last one that worked: the changes since live in memory only.
        bool cannotWrite = false;
    };
    FileTrouble takeFileTrouble();

private:
    struct State;
    // Shared with the write the store has scheduled, which may run after the store is gone.
    std::shared_ptr<State> state_;
};
