#pragma once
// ZBAccountCredentialStore: the one place where an account's secrets rest on the device — the MD5 text
// of its password (as the account and as the preference record hold it) and the session cookie's
// properties. They live in one owner-only file of the app container (Library/AccountCredentials, an
// archived dictionary keyed by user id, written atomically with mode 0600), never in the user defaults;
// the stored account records keep their keys for these fields, empty.
//
// Only user ids fit for AuthorizationCenter (1 to 64 of [A-Za-z0-9_-]) are written. Nothing here logs a
// value.
//
// Threading: safe from any thread; reads and writes of the file are serialised by one lock.
#include <string>

#include "Value.h"

class ZBAccountCredentialStore {
public:
    // The entries of a user's credentials.
    static const std::string passwordKey;           // "password"
    static const std::string userInputPasswordKey;  // "userInputPassword"
    static const std::string cookiePropertyKey;     // "cookieProperty"

    // The credential file of the current container.
    static std::string path();
    // The user's entries (a dictionary of the keys above), null when none are stored or the file
    // cannot be read.
    static Value credentialsForUserId(const std::string& userId);
    // Replaces the user's entries; null values are left out. False when the id is unfit or the write failed.
    static bool setCredentials(const Value& credentials, const std::string& userId);
    // Forgets the user's entries. False when the write failed.
    static bool removeCredentialsForUserId(const std::string& userId);

private:
    static Value readAll();
    static bool writeAll(const Value& all);
};
