#include "NSUserDefaults.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

#include "Crypto.h"
#include "Dispatch.h"
#include "Log.h"
#include "NSFileManager.h"
#include "NSNotificationCenter.h"
#include "WriteRetry.h"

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

void tellWriteFailed(const std::string& path) {
    NSNotificationCenter::defaultCenter().post(NSUserDefaults::writeFailedNotification, nullptr,
                                               Value::dictionary({{"path", Value(path)}}));
}

}  // namespace

struct NSUserDefaults::State {
    // Held for a whole write and for a load, so files land in the order their contents were taken;
    // `mutex` guards memory alone, so no reader waits for the disk. Taken before `mutex`.
    std::mutex writeMutex;
    mutable std::mutex mutex;
    std::string path;
    Value values = Value::emptyDictionary();
    std::uint64_t changes = 0;       // changes made in memory so far
    std::uint64_t written = 0;       // the changes the file holds; unwritten ones remain while they differ
    std::uint64_t pendingWrite = 0;  // the scheduled write's number, 0 when none is scheduled
    std::uint64_t writesScheduled = 0;
    WriteRetry retry{writeDelay};
    // News for takeFileTrouble, not yet taken.
    bool resetUntold = false;
    bool writeFailureUntold = false;

    void load();                 // with both mutexes held
    void keepUnreadableAside();  // with both mutexes held
    // With writeMutex held. `failureBegan`: set when this write failed after the last that worked (or the
    // read), for the caller to post writeFailedNotification once it has let go of the locks.
    bool writeLocked(bool* failureBegan);
    // After a change (with `mutex` held by `lock`, which it releases): schedules a write if none is.
    static void changed(const std::shared_ptr<State>& state, std::unique_lock<std::mutex>& lock);
    static void schedule(const std::shared_ptr<State>& state, std::uint64_t number, double delay);
    static void runScheduled(const std::shared_ptr<State>& state, std::uint64_t number);

    // Travels with a scheduled write. A block dropped without running (a test's manual clock ending)
    // frees the store to schedule again on its next change.
    struct ScheduledWrite {
        std::weak_ptr<State> state;
        std::uint64_t number;
        ~ScheduledWrite() {
            if (auto alive = state.lock()) {
                std::lock_guard<std::mutex> lock(alive->mutex);
                if (alive->pendingWrite == number) alive->pendingWrite = 0;
            }
        }
    };
};

NSUserDefaults& NSUserDefaults::standardUserDefaults() {
    static std::mutex mutex;
    static NSUserDefaults* defaults = nullptr;  // kept for the whole run
    std::lock_guard<std::mutex> lock(mutex);
    std::string path = standardPath();
    if (!defaults) {
        defaults = new NSUserDefaults(path);
    } else if (defaults->path() != path) {
        // The container moved (tests): save what is pending in the old place if it is still there, then
        // read the new one.
        defaults->synchronize();
        State& state = *defaults->state_;
        std::scoped_lock inner(state.writeMutex, state.mutex);
        state.path = path;
        state.load();
    }
    return *defaults;
}

NSUserDefaults::NSUserDefaults(std::string path) : state_(std::make_shared<State>()) {
    std::scoped_lock lock(state_->writeMutex, state_->mutex);
    state_->path = std::move(path);
    state_->load();
}

NSUserDefaults::~NSUserDefaults() {
    synchronize();
}

std::string NSUserDefaults::path() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->path;
}

void NSUserDefaults::State::load() {
    values = Value::emptyDictionary();
    written = changes;
    retry.noteSuccess();
    resetUntold = writeFailureUntold = false;
    NSFileManager& fm = NSFileManager::defaultManager();
    // Temporary files of a write that never finished (a crash) are garbage: the rename never happened.
    std::filesystem::path target(path);
    std::string prefix = target.filename().string() + ".tmp.";
    for (const std::string& name : fm.contentsOfDirectoryAtPath(target.parent_path().string())) {
        if (name.rfind(prefix, 0) == 0) fm.removeItemAtPath((target.parent_path() / name).string());
    }
    // Nothing there, or a folder (which no write can replace: the first write fails and says so).
    bool isDirectory = false;
    if (!fm.fileExistsAtPath(path, &isDirectory) || isDirectory) return;
    std::string error = "it cannot be read";
    if (std::optional<Bytes> bytes = fm.contentsAtPath(path)) {
        std::optional<Value> parsed = Value::fromJSON(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
        if (parsed && parsed->isDictionary()) {
            values = decodeFromFile(*parsed);
            return;
        }
        if (parsed) error = "not a dictionary";
    }
    // The person's settings may still be in it: kept whole, never written over.
    QLOG_WARN("user defaults: unreadable file " + path + " (" + error + "); starting empty");
    resetUntold = true;
    keepUnreadableAside();
}

void NSUserDefaults::State::keepUnreadableAside() {
    NSFileManager& fm = NSFileManager::defaultManager();
    const std::string stamp = localTimeStampForFileName();
    std::string aside = path + ".unreadable-" + stamp;
    for (int n = 2; fm.fileExistsAtPath(aside); ++n)
        aside = path + ".unreadable-" + stamp + "-" + std::to_string(n);
    // Where it cannot be moved, no write can replace it either (the temporary file goes beside it).
    if (fm.moveItemAtPath(path, aside))
        QLOG_WARN("user defaults: the unreadable file is kept as " + aside);
    else
        QLOG_ERROR("user defaults: cannot move the unreadable file " + path + " aside");
}

NSUserDefaults::FileTrouble NSUserDefaults::takeFileTrouble() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    FileTrouble trouble{state_->resetUntold, state_->writeFailureUntold};
    state_->resetUntold = state_->writeFailureUntold = false;
    return trouble;
}

void NSUserDefaults::reload() {
    std::scoped_lock lock(state_->writeMutex, state_->mutex);
    state_->load();
}

Value NSUserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->values[key];
}

bool NSUserDefaults::containsKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->values.contains(key);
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
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->values;
}

void NSUserDefaults::setObject(const Value& value, const std::string& key) {
    if (value.isNull()) {
        removeObjectForKey(key);
        return;
    }
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->values.set(key, value);
    State::changed(state_, lock);
}

void NSUserDefaults::removeObjectForKey(const std::string& key) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    if (state_->values.erase(key)) State::changed(state_, lock);
}

bool NSUserDefaults::synchronize() {
    bool failureBegan = false;
    bool ok = false;
    std::string target;
    {
        std::lock_guard<std::mutex> lock(state_->writeMutex);
        ok = state_->writeLocked(&failureBegan);
        target = state_->path;
    }
    if (failureBegan) tellWriteFailed(target);
    return ok;
}

void NSUserDefaults::State::changed(const std::shared_ptr<State>& state, std::unique_lock<std::mutex>& lock) {
    ++state->changes;
    if (state->pendingWrite != 0) return;
    std::uint64_t number = state->pendingWrite = ++state->writesScheduled;
    // Scheduled outside the lock: the clock's queues have locks of their own.
    lock.unlock();
    schedule(state, number, writeDelay);
}

void NSUserDefaults::State::schedule(const std::shared_ptr<State>& state, std::uint64_t number,
                                     double delay) {
    // Made in place: a temporary's destructor would cancel the write it describes.
    std::shared_ptr<ScheduledWrite> write(new ScheduledWrite{state, number});
    DispatchQueue::global()->after(delay, [write] {
        if (auto alive = write->state.lock()) runScheduled(alive, write->number);
    });
}

void NSUserDefaults::State::runScheduled(const std::shared_ptr<State>& state, std::uint64_t number) {
    std::unique_lock<std::mutex> writing(state->writeMutex);
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (state->pendingWrite != number) return;
        // A change made from now on is not in this write: it schedules the next.
        state->pendingWrite = 0;
    }
    bool failureBegan = false;
    const bool ok = state->writeLocked(&failureBegan);
    const std::string target = state->path;
    if (!ok) {
        std::uint64_t retry = 0;
        double delay = 0;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->pendingWrite == 0) {
                retry = state->pendingWrite = ++state->writesScheduled;
                delay = state->retry.nextDelay();
            }
        }
        if (retry != 0) schedule(state, retry, delay);
    }
    writing.unlock();
    if (failureBegan) tellWriteFailed(target);
}

bool NSUserDefaults::State::writeLocked(bool* failureBegan) {
    Value contents;
    std::string target;
    std::uint64_t upTo = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (written == changes) return true;
        contents = values;
        target = path;
        upTo = changes;
    }
    // The folder is not created here: the container makes Library/Preferences, and a store whose
    // container went away (a test's) must not bring it back.
    bool ok = NSFileManager::defaultManager().writeAtomically(target, encodeForFile(contents).toJSON());
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (ok) {
            written = upTo;
            retry.noteSuccess();
            writeFailureUntold = false;
        } else if (retry.noteFailure()) {
            writeFailureUntold = *failureBegan = true;
        }
    }
    if (!ok) QLOG_ERROR("user defaults: could not write " + target);
    return ok;
}
