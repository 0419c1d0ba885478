#pragma once
// ZBDataBaseUtility: opens the signed-in account's database ("<documents>/<userId>.sqlite", or
// "Test_<userId>.sqlite" in the development environment), binds every stored record class to it, creates
// missing tables and brings an older file up to the current schema by the chain of migration steps keyed
// by the file's user_version, then stamps the current version.
//
// A user id becomes part of a file name only when it is 1 to 64 of [A-Za-z0-9_-]; otherwise, and when
// the file cannot be opened or is not a database, nothing is opened or deleted, the failure is logged,
// and every record class is left unbound (its store operations answer their defaults) rather than
// writing into the previous account's file.
//
// Threading: runs synchronously on the caller's thread (the sign-in path); each statement waits on the
// database's serial queue, so it must not be called from inside a block of that queue.
#include <optional>
#include <string>
#include <vector>

class ZBDataBaseUtility {
public:
    // The schema version of a current file.
    static constexpr int databaseUserVersion = 240;

    // The database file of a user; nullopt when the user id is not fit for a file name.
    static std::optional<std::string> databasePath(const std::string& userId, bool isDevelopment);
    // Opens, registers and migrates the account's database. False when it could not be set up. A file
    // that is no database any more is moved aside and a new one made (ZBDatabaseManager's
    // connectionReplacingDamagedFile); `damagedMovedTo`, when given, names where it went ("" otherwise).
    static bool setUpDataBaseWithAccount(const std::string& userId, bool isDevelopment,
                                         std::string* damagedMovedTo = nullptr);
    // Whether the account's database is set up now: its file is on disk and the record classes are bound
    // to the registry's queue of that file.
    static bool isSetUpForAccount(const std::string& userId, bool isDevelopment);
    // The names registered with the account database, in registration order (tables are created in it).
    static const std::vector<std::string>& registeredClassNames();
    // Runs the migration chain from `version` on the registered database (exposed for tests).
    static void migrateFromVersion(int version);
};
