#pragma once
// ZBDatabaseManager: the registry that tells the store which database a record class lives in. It keeps
// one database queue per file (the pool, keyed by the MD5 of the path) and a map from class name to the
// queue of the database that holds the class's table. The account database setup fills it at sign-in.
//
// Threading: safe from any thread; both maps are guarded by one reader-writer lock, so store operations
// may read the registry while the setup at sign-in rebinds the classes. A file being set aside while another
// process still writes it holds up the calling thread until that writer is done (at most writersWaitLimit).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

class SQLiteDatabaseQueue;

class ZBDatabaseManager {
public:
    // It does the kept writes of its files at the app's end (the terminate notice).
    ZBDatabaseManager();
    ~ZBDatabaseManager();
    ZBDatabaseManager(const ZBDatabaseManager&) = delete;
    ZBDatabaseManager& operator=(const ZBDatabaseManager&) = delete;
    static ZBDatabaseManager& sharedManager();

    // Registers the named classes with the file's queue (opening the file when needed) and creates each
    // missing table. Names that are no class, or no record class, are skipped.
    void registerClasses(const std::vector<std::string>& classNames, const std::string& databasePath);
    void registerClasses(const std::vector<std::string>& classNames,
                         const std::shared_ptr<SQLiteDatabaseQueue>& queue);
    void unRegisteClass(const std::string& className);
    void unRegisteAll();
    bool setUserVersion(int version, const std::string& dbPath);
    // The file's queue from the pool, opened on first use (or the one opened ahead for it, or one still
    // held elsewhere that holds the file at the path); nullptr when the file cannot be opened.
    // Another program's lock is waited for at most `lockWait` seconds (SQLiteDatabase::lockWaitAtSignIn);
    // held longer, the queue waits for the file (SQLiteDatabaseQueue::databaseQueueWithPath).
    std::shared_ptr<SQLiteDatabaseQueue> connectionWithDatabasePath(const std::string& path);
    std::shared_ptr<SQLiteDatabaseQueue> connectionWithDatabasePath(const std::string& path, double lockWait);
    // As connectionWithDatabasePath, and when the file is there but is no database any more (cut short,
    // overwritten), or `setAside` judges it another account's, it is moved aside (setAsideIfJudged, named for
    // which of the two) and a new empty database is made in its place. A file another program holds (its
    // SQLite lock) is judged only once it is let go: waited for at most SQLiteDatabase::lockWaitAtSignIn, and
    // held longer, the queue answered waits for it and judges it then, by its replaced-file opener. The
    // answer's `movedTo` names where the file went (empty when nothing was moved), and `damaged` whether it
    // went for being no database.
    struct Opened {
        std::shared_ptr<SQLiteDatabaseQueue> queue;
        std::string movedTo;
        bool damaged = false;
    };
    using FileCheck = std::function<bool(const std::string& path)>;
    Opened connectionReplacingDamagedFile(const std::string& path, const FileCheck& setAside = nullptr);
    // Whether the file exists and SQLite finds it no database, or a damaged one (not: missing, or
    // locked, or unreadable for its permissions).
    static bool isDamagedDatabase(const std::string& path);
    // Whether SQLite finds the whole file sound (`pragma quick_check`), read as the bytes are (no lock, no
    // journal): a file another program wrote into may read as a database and still hold pages of two files.
    static bool isSoundDatabase(const std::string& path);
    // Why a file is set aside, which its kept name tells: ".damaged-" (no database, or a damaged one),
    // ".another-account-" (it names another account), ".emptied-" (it had content and was emptied).
    enum class Aside { damaged, anotherAccount, emptied };
    static constexpr Aside asideReasons[] = {Aside::damaged, Aside::anotherAccount, Aside::emptied};
    // Moves the file, with whatever journal it left, to "<path><why><YYYYmmdd-HHMMSS>" (local time;
    // owner-only; nothing of it deleted): kept for whoever wants it back, out of the way of a new file. Kept
    // once: when a file kept aside before for the path (for any reason) has the same contents (the same
    // bytes, and the same journal files beside it with the same bytes), the one just moved is removed and the
    // earlier one answered. Answers where it is kept; "" (logged) when it could not be moved. What holds the
    // file open must have let it go (disConnectDatabase).
    static std::string moveAside(const std::string& path, Aside why = Aside::damaged);
    // Makes an empty file at `path`, owner-only, where none stands, for a new database in place of one set
    // aside: false when a file stands there (another program made one since the move: a copy under way,
    // which is judged in its turn, never written into as a new database) or none can be made.
    static bool makeNewFile(const std::string& path);

    // Why a file is to be set aside; none when it is taken.
    using Judge = std::function<std::optional<Aside>(const std::string& path)>;
    struct Judged {
        std::optional<Aside> why;  // none: the file stays where it is
        std::string keptAs;        // where it is kept; "" (logged) when it could not be moved
    };
    // Judges the file once no other process writes into it (waitForOtherWriters: a copy into it still under
    // way leaves it empty or half written; looked for when `judge` would set the file aside, or it is empty
    // or shorter than its header says), and when `judge` says so runs `beforeTheMove` (which lets go of what
    // holds the file open) and moves it aside as moveAside does. A writer that opened it between the
    // look and the move goes on writing into the kept file: that one is waited for too, and the kept file
    // judged again, renamed for what it then holds, and only then compared with those kept before. `why` is
    // the last judgement. A writer that goes on writing the kept file later (one holding it open read-write
    // at its start, writing at positions, which otherWritersOf cannot tell from an idle SQLite connection) is
    // followed: while any other process holds the kept file open for writing, it is looked at every half
    // second on the app's clock, and once it has changed and then stood still (no process writing it in
    // sequence), it is judged again by `judge`, renamed for what it then holds and compared again with those
    // kept before, so that one content is kept once, under its true name. `judge` is kept for that: it must
    // hold what it needs (nothing captured by reference).
    Judged setAsideIfJudged(const std::string& path, const Judge& judge,
                            const std::function<void()>& beforeTheMove = nullptr);

    // The processes other than this one that write the file: those holding it open write-only, or
    // read-write at an offset past its start (a copy, `dd`, a shell's redirection write in sequence). A
    // database connection (the SQLite shell, another program's) holds it read-write and writes at
    // positions, its offset staying at the start: it is no copy, and is not counted. Read from the system's
    // tables (/proc); processes of other users are not seen.
    // `anyWriter`: also those holding it open read-write at its start (a database connection, or a program
    // writing at positions).
    static std::vector<long> otherWritersOf(const std::string& path, bool anyWriter = false);
    // The processes other than this one that hold a SQLite lock of the file (a connection in a transaction:
    // the SQLite shell's `begin immediate`, or a read under way), read from the system's table of locks
    // (/proc/locks); none when it cannot be read.
    static std::vector<long> otherLockHoldersOf(const std::string& path);
    // Waits until no other process holds a SQLite lock of the file, at most `seconds`; false when one still
    // does.
    static bool waitForLockHolders(const std::string& path, double seconds);
    // What a wait for the other writers of a file found: none at all, all of them done with it, or one still
    // writing when the wait ended.
    enum class Writers { none, done, stillWriting };
    // At most this long (real time) a file being written by another process is waited for.
    static constexpr double writersWaitLimit = 5;
    // Waits until no other process writes the file (otherWritersOf; woken by each close of a writer, looked
    // at again at least every tenth of a second), at most writersWaitLimit; one still writing then is logged
    // and the file judged as it is.
    static Writers waitForOtherWriters(const std::string& path);
    // The wait setAsideIfJudged uses: waitForOtherWriters unless replaced (tests: a copy that ends while the
    // app waits, or one that goes on into the kept file); nullptr puts it back.
    using WritersWait = std::function<Writers(const std::string& path)>;
    void setWritersWait(WritersWait wait);

    // The first column of the first row of `sql` run on the file alone, untouched (no lock taken, no
    // journal looked at); nullopt when there is none, the query fails (no such table) or the file cannot
    // be read.
    static std::optional<std::string> peekText(const std::string& path, const std::string& sql);
    // A database in memory standing in for the file at `path`, which cannot be made or opened: it takes
    // the file's place in the pool (replacing what was there), so that the next set-up of the path drops
    // it and tries the file again. nullptr when none can be made.
    std::shared_ptr<SQLiteDatabaseQueue> connectionInMemory(const std::string& path);
    // Opens the file's queue ahead of its first use, outside the pool: nothing is bound to it and no store
    // operation sees it. The next connectionWithDatabasePath for the path takes it instead of opening the
    // file again; the next openAhead of another file closes it if it was not taken. Answers the queue (the
    // pool's when the path is already there); nullptr when the file cannot be opened.
    std::shared_ptr<SQLiteDatabaseQueue> openAhead(const std::string& path);
    std::shared_ptr<SQLiteDatabaseQueue> connectionWithClassName(const std::string& className) const;
    // Drops the file's queue from the pool and unregisters the classes bound to it.
    void disConnectDatabase(const std::string& path);
    // Deletes the database file with the journal and log files beside it, having first closed what the
    // registry holds open on it (the pool's queue, its classes unbound, and a queue opened ahead for it):
    // a handle kept on a deleted file refuses every later write, and a journal left behind would be played
    // into the next file made under the name. False (logged) when a file could not be deleted.
    bool removeDatabaseFile(const std::string& path);
    // Unbinds every class and closes every file the registry holds open (the pool's and the one opened
    // ahead), as the end of the process does: a restart in the same process then starts from no account
    // database. Files stay on disk.
    void closeAll();

    // Does the writes each open file refused earlier and keeps (SQLiteDatabaseQueue::keepPending).
    void writePending();

    // Copies each named file from one folder to another when the target does not exist yet.
    void copyFiles(const std::vector<std::string>& names, const std::string& fromDirectory,
                   const std::string& toDirectory);
    void copyFile(const std::string& sourcePath, const std::string& targetPath);
    // The same from the app's resource folder: into `toDirectory`, the container's Documents or its
    // Library/Caches. Files already there are kept; missing resources and copy errors are skipped.
    void copyMainBundleResourceFiles(const std::vector<std::string>& names, const std::string& toDirectory);
    void copyMainBundleResourceFilesToDocumentDirectory(const std::vector<std::string>& names);
    void copyMainBundleResourceFilesToCacheDirectory(const std::vector<std::string>& names);

    // Snapshots of the two maps.
    std::map<std::string, std::shared_ptr<SQLiteDatabaseQueue>> dbRegistry() const;
    std::map<std::string, std::shared_ptr<SQLiteDatabaseQueue>> connectionPool() const;

private:
    // The kept files followed after setAsideIfJudged, and their looks.
    struct KeptFiles;
    void follow(const std::string& path, const std::string& kept, Aside why, const Judge& judge);
    std::shared_ptr<KeptFiles> keptFiles_;
    // With the lock held: a queue opened here that something still holds, holding the file now at its path.
    std::shared_ptr<SQLiteDatabaseQueue> heldElsewhere(const std::string& key) const;
    mutable std::shared_mutex mutex_;
    std::map<std::string, std::shared_ptr<SQLiteDatabaseQueue>> dbRegistry_;
    std::map<std::string, std::shared_ptr<SQLiteDatabaseQueue>> connectionPool_;
    std::string aheadPath_;
    std::shared_ptr<SQLiteDatabaseQueue> ahead_;
    // Every queue opened here, by the pool's key, while something still holds it: a file has one
    // connection in the process (it holds the file's lock), which a new use of the path takes again.
    std::map<std::string, std::weak_ptr<SQLiteDatabaseQueue>> opened_;
    WritersWait writersWait_;
};
