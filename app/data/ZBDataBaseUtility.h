#pragma once
// ZBDataBaseUtility: opens the signed-in account's database ("<documents>/<userId>.sqlite", or
// "Test_<userId>.sqlite" in the development environment), binds every stored record class to it, creates
// missing tables and brings an older file up to the current schema by the chain of migration steps keyed
// by the file's user_version, then stamps the current version.
//
// The file records whose it is (a one-row table naming the user id). A file that names another account
// (copied over this one's) is never read or written as this account's: at the set-up, and when another
// program wrote the open file or put another in its place (SQLiteDatabaseQueue: the file is the app's alone
// while it runs, so any byte it did not write is another's; judged once the file stands still), it is moved
// aside, kept under a name telling what it holds (ZBDatabaseManager::setAsideIfJudged; ".another-account-",
// ".damaged-", ".emptied-"; one whose contents are kept already is not kept twice), and a new one made in one
// transaction, into which the writes refused meanwhile go. A file found no database is set aside the same
// way, and so is one that had content (the open file always has its tables) and was emptied or cut to
// nothing. A file set aside under the open connection is told by `accountFileSetAsideNotification`, and one
// set aside at the set-up by its answer. A file without the record (an earlier version's) is taken and given
// it; this account's own file, written or put in place from outside and sound, is taken as it now is. A file
// that cannot be set aside (its folder cannot be written) is neither read nor written: the store operations
// run on an empty database and their writes are refused until it can be.
//
// A file another program holds (its SQLite lock, a shell in a transaction) longer than the sign-in's wait is
// not one that cannot be made: the queue stands in for it, keeps what is written and judges and takes it,
// by the same opener, once that program lets go (SetUp::heldByAnother tells it at the set-up).
//
// When the file cannot be made or opened, or gets no tables (a read-only container, a full disk), the
// session runs on a database in memory: every record class is bound, and nothing is kept past it; the next
// set-up tries the file again. A user id becomes part of a file name only when it is 1 to 64 of
// [A-Za-z0-9_-]; otherwise nothing is opened or deleted, the failure is logged, and every record class is
// left unbound (its store operations answer their defaults) rather than writing into the previous
// account's file.
//
// Threading: runs synchronously on the caller's thread (the sign-in path); each statement waits on the
// database's serial queue, so it must not be called from inside a block of that queue. The notification
// is posted on the thread whose store operation met the replaced file.
#include <optional>
#include <string>
#include <vector>

class ZBDataBaseUtility {
public:
    // The schema version of a current file.
    static constexpr int databaseUserVersion = 240;

    // The database file of a user; nullopt when the user id is not fit for a file name.
    static std::optional<std::string> databasePath(const std::string& userId, bool isDevelopment);
    // Posted (userInfo "movedTo": where the file went; "anotherAccount": true when it named another account,
    // false when it was damaged or emptied; "reason": "anotherAccount", "damaged" or "emptied") when a file
    // put in place of the open account file, or written over it, was another account's, damaged or emptied,
    // and was moved aside for a new one (the screens then show what the service answers).
    static constexpr const char* accountFileSetAsideNotification =
        "账号的本地数据库文件被换掉，已移开并重新建立";

    // Posted (userInfo "path") when the open account file's queue takes, as this account's own, a file it
    // judged (another program held it at the sign-in, or wrote it and it is still this account's, whole):
    // what the screens showed meanwhile came from the empty database standing in for it; they read again.
    static constexpr const char* accountFileTakenNotification = "账号的本地数据库文件经检查后已重新接上";

    // How a set-up went, for the person to be told.
    struct SetUp {
        bool bound = false;            // the record classes are bound (to the file, or to memory)
        bool inMemory = false;         // the file could not serve: nothing of this session is kept
        std::string movedAside;        // where a damaged or another account's file went; "" when none was
        bool anotherAccounts = false;  // the file moved aside named another account (else it was damaged)
        bool heldByAnother = false;  // another program holds the file: what is done is kept until it lets go
    };
    // Opens, registers and migrates the account's database. A file that is no database any more, or is
    // another account's, is moved aside and a new one made (ZBDatabaseManager's
    // connectionReplacingDamagedFile).
    static SetUp setUpAccountDatabase(const std::string& userId, bool isDevelopment);
    // The same, answering `bound`; `damagedMovedTo`, when given, names where a file moved aside went.
    static bool setUpDataBaseWithAccount(const std::string& userId, bool isDevelopment,
                                         std::string* damagedMovedTo = nullptr);
    // Whether the account's database is set up now: the record classes are bound to the registry's queue
    // of its path, and that is the file on disk or the database in memory standing in for it.
    static bool isSetUpForAccount(const std::string& userId, bool isDevelopment);
    // Whether the record classes are bound to a database in memory.
    static bool isInMemory();
    // The names registered with the account database, in registration order (tables are created in it).
    static const std::vector<std::string>& registeredClassNames();
    // Runs the migration chain from `version` on the registered database (exposed for tests).
    static void migrateFromVersion(int version);
};
