#pragma once
// SQLiteDatabaseQueue: the one serial queue of a database file. Blocks run one at a time, each with the
// open database, and the caller waits for its block. The block runs on the calling thread while it holds
// the file's lock, so a caller on a pool queue (such as "zbdatabase_queue") never waits for another pool
// thread, and no circular wait between pool queues can form.
//
// A block that starts another block on the same queue (nested use) would wait for itself: the nested
// call is refused, logged as an error, and answers false; its block does not run.
//
// The file the queue opened can change under it: another copy of the app removes it and makes a new one
// under the same name, or a file is copied over it in place (the same file rewritten, emptied, or cut
// short), at any moment, also while a block runs. SQLite then refuses every write through the old
// connection (a new file), or reads the new content as its own, from pages it kept of the old one mixed
// with new ones (a rewrite), and writes into it. An event only says where to look; what the file holds
// decides. The queue hears the system's events of the file and of its folder (inotify, one descriptor for
// the queue's life): bytes written into the file or the file cut, while no commit of its own connection
// writes, are another writer's change (but for pages its own open transaction wrote before its commit, a
// transaction larger than the cache, also one left open across blocks: judged as such a commit is, by
// SQLite's count of other writers' changes); a file opened and closed, its times set (`touch`, a reader such
// as the `sqlite3` shell, which opens it for writing), leaves the bytes as they were and is no change; a name
// event in the folder is looked at with one stat (which file stands at the path). What SQLite's locks keep
// apart (another connection's change) is a change like any other, followed and judged by the owner. A
// commit of its own that another process met (opened, closed or touched the file while the commit wrote
// it, or had it open) is judged by what the file holds after it: every piece the commit wrote there, the
// file as long as its header says, and (when another was at it during the commit) SQLite finding it sound,
// read without locks, it is the queue's own; none of it there, the file is another's change, followed;
// some, or a file SQLite finds unsound, it holds pages of two writers (`mixed`). Without events (none to be
// had, or `Watch::stamp`), the queue keeps the file's stamp as its own last commit left it (which file, its
// size, modification and change times; the change time being the one no writer can set back) and SQLite's
// count of other writers' changes (`pragma data_version`, moved by a changed file header, never by the
// connection's own commits), and any move of them is a change. Another writer's change, heard or seen:
// - found before a block: the block runs on the file opened anew;
// - found by a statement of the block that begins a transaction of its own (the block's first statement
//   goes by the look as the block began), or by a commit: that statement is refused ("the file was changed
//   by another writer"), the commit turned into a rollback, so nothing more is read from the changed file
//   or written into it;
// - found after the block (a change that landed during it, a commit's judged as another's or mixed, and a
//   file SQLite finds no database or damaged): the file is opened anew at once, before the caller goes on,
//   so a write refused meanwhile can be done again in what is taken (ZBTableRefresh does so once).
// `filesTaken` counts the files taken so. While no file stands at the path, nothing is made in its place
// (an empty file would have no tables): the block runs on the old connection and `fileWasRemoved` tells why
// its writes are refused. The owner of the queue may decide how a changed file is taken
// (`setReplacedFileOpener`): the account database looks first whose file it is. A file the owner does not
// take stays unread: a new file's old connection refuses writes and reads only what it held; a file
// rewritten in place is not read through the old connection at all (the blocks run on an empty database
// until a file is taken). Readers in this process leave the file as it is, so they are no other writer; a
// write by another queue of the same file in this process is. What stays unseen: with events, a writer that
// opened the file before a commit of the queue and writes into it only while the commit does, into pages the
// commit did not write, with the file left sound; a transaction so large that SQLite writes into the file
// before its commit (judged by its start only); without events, a rewrite that lands between a commit's check
// and the end of its writes, and, where the file system stamps changes only to its clock's tick, a rewrite in
// the same tick as the queue's last write, to the same size and with the same header.
//
// A queue in memory (`databaseQueueInMemory`) stands in for a file that cannot be made: it has no file to
// follow, and what it holds is gone when it closes.
//
// A write the file refused can be kept on the queue (`keepPending`) to be done at the next chance: a
// caller's block runs `writePending` before its own writes, and the queue tries once more as it closes,
// again in a new file when the one there is found changed or damaged by that try: a kept write is given up
// only when no file it can go to is there. A kept write may carry the record it stores (a copy), so that a
// read of that record's table sees what was done, not the older row the file still holds.
//
// Threading: safe from any thread. Releasing the last reference closes the file.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SQLiteDatabase.h"

class ModelObject;

class SQLiteDatabaseQueue : private SQLiteFileWatch {
public:
    // How the queue hears of other writers: from the system's events of the file and its folder (the
    // default; where none can be had, the stamp is used), or from the file's stamp and SQLite's count of
    // other writers' changes, looked at around each block.
    enum class Watch { events, stamp };
    // nullptr when the file cannot be opened or is not a database (logged).
    static std::shared_ptr<SQLiteDatabaseQueue> databaseQueueWithPath(const std::string& path,
                                                                      Watch watch = Watch::events);
    // A database in memory in place of the file at `path`; nullptr (logged) when none can be made.
    static std::shared_ptr<SQLiteDatabaseQueue> databaseQueueInMemory(const std::string& path);
    ~SQLiteDatabaseQueue();

    const std::string& path() const { return path_; }
    bool isInMemory() const { return inMemory_; }

    // Opens the database found at the path in place of the open one (a new file, or the open one changed
    // by another writer), with the queue's lock held (so it must not use this queue); the queue goes on
    // with what it answers, and tries again at the next block when it answers nullptr. `mixed`: another
    // writer wrote the file while a commit of the queue wrote it too, so that it holds pages of both
    // (whatever it looks like, it is neither's). Without one, SQLiteDatabase::open.
    using ReplacedFileOpener =
        std::function<std::unique_ptr<SQLiteDatabase>(const std::string& path, bool mixed)>;
    void setReplacedFileOpener(ReplacedFileOpener opener);

    // How many files found changed or in place of the open one the queue has taken (opened anew).
    unsigned filesTaken() const { return filesTaken_; }

    // Runs the block and waits for it; false when refused (nested use).
    bool inDatabase(const std::function<void(SQLiteDatabase&)>& block);
    // Runs the block inside an exclusive (or deferred) transaction: rolled back when the block sets its
    // flag or the transaction cannot commit, committed otherwise. False when refused or not begun.
    bool inTransaction(const std::function<void(SQLiteDatabase&, bool& rollback)>& block);
    bool inDeferredTransaction(const std::function<void(SQLiteDatabase&, bool& rollback)>& block);

    // True when the calling thread is inside a block of this queue.
    bool isCurrent() const;

    // Whether the open file was removed from its path and no database stands there in its place (checked
    // now).
    bool fileWasRemoved();

    using Write = std::function<bool(SQLiteDatabase&)>;
    // Keeps a write the file refused, to be done later with what it captured. A write kept under a key
    // replaces the one kept before under the same key, in its place in the order. `record`, when given, is
    // what the write stores; nobody changes it any more.
    void keepPending(const std::string& key, Write write,
                     std::shared_ptr<const ModelObject> record = nullptr);
    // From inside a block of this queue: does the kept writes in the order they were kept, each in a
    // transaction of its own; those that commit are dropped, the others kept. True when none is left.
    bool writePending(SQLiteDatabase& db);
    // Drops the write kept under the key (a later one under it was written).
    void dropPending(const std::string& key);
    std::size_t pendingCount() const;
    // The records the kept writes carry, in the order they were kept.
    std::vector<std::shared_ptr<const ModelObject>> pendingRecords() const;
    // Runs a block doing the kept writes (again once in the file taken when that block found the open one
    // changed or damaged). True when none is left.
    bool writePendingNow();

private:
    SQLiteDatabaseQueue(std::string path, std::unique_ptr<SQLiteDatabase> db, bool inMemory,
                        Watch watch = Watch::stamp);
    bool transaction(bool exclusive, const std::function<void(SQLiteDatabase&, bool&)>& block);
    // The file at the path as one stat sees it: which file it is and when it last changed.
    struct FileStamp {
        bool exists = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, modified = 0, changed = 0;  // nanoseconds
        static FileStamp of(const std::string& path);
        bool isSameFile(const FileStamp& other) const {
            return exists && other.exists && device == other.device && inode == other.inode;
        }
        bool operator==(const FileStamp&) const = default;
    };
    // With the lock held: opens the database now at the path when another writer changed or replaced the
    // file since the queue's last own change, or (`force`) whatever the stamp says.
    void followChangedFile(bool force = false);
    // With the lock held, after a block: follows at once a change that landed during it, or a file it found
    // no database.
    void lookAfterBlock();
    // Takes `db` as the connection to the file (watched), with the file's stamp as it is now.
    void take(std::unique_ptr<SQLiteDatabase> db);
    // Whether SQLite's count of other writers' changes moved since it was last read (or SQLite found the file
    // no database reading it).
    bool otherWritersMoved();
    // SQLiteFileWatch, with the lock held.
    bool fileIsOwn() override;
    bool commitMayGo(bool wroteBefore) override;
    void ownCommit() override;
    // The events of the file and its folder: begun with the queue, the file's watch moved to each file taken.
    void listenToTheFile();
    void stopListening();
    // Reads the events waiting into `heard_`.
    void hearFileEvents();
    // After a commit another process may have met: whether the file holds what the commit wrote (and, with
    // `askSQLite`, whether SQLite finds it sound).
    void judgeOwnCommit(bool askSQLite);

    std::string path_;
    std::unique_ptr<SQLiteDatabase> db_;
    const bool inMemory_;
    // Guarded by mutex_:
    FileStamp stamp_;                        // the file db_ reads, as the queue's own last change left it
    bool changedByAnother_ = false;          // a statement of the block under way found stamp_ gone
    bool mixed_ = false;                     // another writer wrote the file during a commit of the queue
    std::optional<long long> otherWriters_;  // SQLite's count of other writers' changes, as last read
    bool onStandIn_ = false;                 // db_ is an empty database standing in for a file not taken
    // The inotify descriptor, kept for the queue's life rather than made per commit (bench_store
    // `BM_SaveModelObjectsInArrayVsRawLoop` and the system calls per block in bench/README.md); -1: the
    // stamp is looked at instead.
    int events_ = -1;
    int fileWatch_ = -1, folderWatch_ = -1;  // its watches of the file taken and of the file's folder
    std::string fileName_;                   // the file's name in its folder
    unsigned heard_ = 0;                     // what the events since the last look said (Heard)
    unsigned heardBeforeCommit_ = 0;         // the same, as a commit of the connection began
    int openers_ = 0;                        // others' opens of the file not yet closed, as heard
    bool openedDuringCommit_ = false;        // another had the file open as a commit began
    // A transaction of the block wrote pages before its commit: events heard then are not told from its own.
    bool wroteEarly_ = false;
    bool inCommit_ = false;  // a commit of the connection is under way
    int spillsHeard_ = 0;    // the connection's pages written before their commit, as last heard of
    // The events were read as the block began and no statement has run since: the block's first statement
    // reads them no second time (bench_practice_answer `BM_RestoringAnswersVsPreparedSelect`, and the system
    // calls per block in bench/README.md).
    bool justHeard_ = false;
    std::atomic<unsigned> filesTaken_{0};
    ReplacedFileOpener replacedFileOpener_;  // guarded by mutex_
    std::mutex mutex_;
    mutable std::mutex pendingMutex_;
    struct Kept {
        std::string key;
        Write write;
        std::shared_ptr<const ModelObject> record;
    };
    std::vector<Kept> pending_;
};
