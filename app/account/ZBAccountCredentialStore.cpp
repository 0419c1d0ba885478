/*
 * Keeps each user's credentials as one entry in a single archived dictionary on disk. Every
 * operation reads the whole file, and a change writes the whole dictionary back. The public
 * methods take the lock around these steps, while readAll and writeAll rely on their caller
 * holding it.
 */
#include "ZBAccountCredentialStore.h"

#include <mutex>

#include "Log.h"
#include "NSFileManager.h"
#include "NSKeyedArchiver.h"
#include "ZBAccount.h"

namespace {
// A function-local static is created on first use, and its initialisation is thread-safe.
std::mutex& fileMutex() {
    static std::mutex mutex;
    return mutex;
}
}  // namespace

const std::string ZBAccountCredentialStore::passwordKey = "password";
const std::string ZBAccountCredentialStore::userInputPasswordKey = "userInputPassword";
const std::string ZBAccountCredentialStore::cookiePropertyKey = "cookieProperty";

std::string ZBAccountCredentialStore::path() {
    return stringByAppendingPathComponent(AppContainer::libraryPath(), "AccountCredentials");
}

// Call with fileMutex held. It must not lock the mutex itself, because std::mutex is not
// recursive. A missing file gives an empty dictionary, so the first store needs no special case.
Value ZBAccountCredentialStore::readAll() {
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path());
    if (!bytes) return Value::emptyDictionary();
    auto all = NSKeyedUnarchiver::unarchiveObjectWithData(*bytes);
    if (!all || !all->isDictionary()) {
        // An unreadable file counts as empty: the accounts sign in again with their passwords.
        QLOG_WARN("Account credentials could not be read; treated as empty");
        return Value::emptyDictionary();
    }
    return *all;
}

bool ZBAccountCredentialStore::writeAll(const Value& all) {
    NSFileManager& files = NSFileManager::defaultManager();
    // The directory has to exist before the file can be written into it.
    files.createDirectoryAtPath(AppContainer::libraryPath());
    // writeAtomically creates the file owner-only.
    if (!files.writeAtomically(path(), NSKeyedArchiver::archivedDataWithRootObject(all))) {
        QLOG_ERROR("Account credentials could not be written");
        return false;
    }
    return true;
}

Value ZBAccountCredentialStore::credentialsForUserId(const std::string& userId) {
    if (!ZBAccount::isValidUserId(userId)) return Value();
    std::lock_guard<std::mutex> lock(fileMutex());
    const Value all = readAll();
    const Value* entry = all.find(userId);
    // The entry points into the local dictionary, so it is returned as a value.
    return entry && entry->isDictionary() ? *entry : Value();
}

bool ZBAccountCredentialStore::setCredentials(const Value& credentials, const std::string& userId) {
    if (!ZBAccount::isValidUserId(userId)) return false;
    Value entry = Value::emptyDictionary();
    // Other keys are dropped. The entry is built from scratch, so storing only "password" also
    // removes an earlier "cookieProperty".
    for (const std::string& key : {passwordKey, userInputPasswordKey, cookiePropertyKey}) {
        const Value& value = credentials[key];
        if (!value.isNull()) entry.set(key, value);
    }
    // Held across both the read and the write; otherwise two concurrent stores could each write
    // back a copy lacking the other's entry.
    std::lock_guard<std::mutex> lock(fileMutex());
    Value all = readAll();
    all.set(userId, entry);
    return writeAll(all);
}

bool ZBAccountCredentialStore::removeCredentialsForUserId(const std::string& userId) {
    std::lock_guard<std::mutex> lock(fileMutex());
    Value all = readAll();
    // Nothing stored for the user counts as success, and the file is not rewritten.
    if (!all.erase(userId)) return true;
    return writeAll(all);
}
