#pragma once
// SQLiteDatabaseQueue: the one serial queue of a database file. Blocks run one at a time, each with the
// open database, and the caller waits for its block. The block runs on the calling thread while it holds
// the file's lock, so a caller on a pool queue (such as "zbdatabase_queue") never waits for another pool
// thread, and no circular wait between pool queues can form.
//
// A block that starts another block on the same queue (nested use) would wait for itself: the nested
// call is refused, logged as an error, and answers false; its block does not run.
//
// The file is the app's alone while the queue holds it: its connection holds SQLite's lock for its life
// (SQLiteDatabase::open), so no other SQLite connection reads or changes it, and the file has no other lawful
// writer. Any byte of it the connection did not write is another program's (a copy over it in place, `dd`,
// an editor), and means the file is no longer the one the app keeps. The queue hears the system's events
// of the file and of its folder (inotify, one descriptor for the queue's life), and the connection's file
// layer asks it around each of the connection's own reads and writes of the file, so that a write heard
// outside the connection's own is another's. From that moment nothing more is read from the file or written
// into it: the blocks run on an empty database standing in for it (its writes refused, so that what the
// person did is kept by its caller, and the screens keep what they show), and the file is judged once no
// other process holds it open for writing and it has stood still a moment (`setStillMoment`, on the app's
// clock; a copy made of many short writes, with pauses between them, is one copy), however long that takes:
// looked at again before each block and every half second. The owner of the queue decides then how the
// file is taken (`setReplacedFileOpener`: the account database names the file by what it holds and sets it
// aside for a new one, or takes it when it is the student's own), the connection's own rollback journal of
// it having been removed first (played into another's file it would mix the two), and the writes kept on
// the queue are done in what is taken. A file SQLite finds no database, or damaged, is judged the same way.
//
// A file another program holds (its SQLite lock: a shell in a transaction) as the queue opens it, longer
// than the open's wait, takes the same road: the blocks run on the stand-in and their refused writes are
// kept, and the file is judged once that program lets go of it (a lawful SQLite writer may have changed it;
// this account's own, whole, is taken as it is). No file is judged while another program holds its lock.
//
// The queue looks at the file every half second on the app's clock for its whole life, off the caller's
// thread, also while no block runs: another program's write is heard while the app sits idle, and the
// judgement is done before the next block needs the file.
//
// A file or folder replaced at the path (another file moved or copied into the name, the folder swapped for
// a copy of itself) is followed the same way: what stands at the path is judged once it stands still, and
// taken. While the file the connection holds is not at its path, its writes are refused (they would go to a
// file nobody opens again; `fileWasRemoved` tells when nothing stands there) and its reads go on; a file
// back at its path before the next write was never away for the queue.
//
// Without events (none to be had: the system's limit of watches reached, or `Watch::stamp`), the file's
// stamp (which file, its size, modification and change times) as the connection's own last write left it
// stands in for them; then another program's write in the same tick of the file system's clock as one of
// the connection's goes unseen. With events, what goes unseen is another program's write landing during
// one of the connection's own (one system call), which is merged with it.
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

class SQLiteDatabaseQueue : public std::enable_shared_from_this<SQLiteDatabaseQueue>,
                            private SQLiteFileGuard {
public:
    // How the queue hears of other programs' writes: from the system's events of the file and its folder
    // (the default; where none can be had, the stamp is used), or from the file's stamp.
    enum class Watch { events, stamp };
    // nullptr when the file cannot be opened or is not a database (logged). When another program holds its
    // lock for longer than `lockWait` seconds, a queue waiting for the file (`isJudgingAFile`), judged and
    // taken once that program lets go.
    static std::shared_ptr<SQLiteDatabaseQueue> databaseQueueWithPath(
        const std::string& path, Watch watch = Watch::events,
        double lockWait = SQLiteDatabase::lockWaitAtSignIn);
    // A database in memory in place of the file at `path`; nullptr (logged) when none can be made.
    static std::shared_ptr<SQLiteDatabaseQueue> databaseQueueInMemory(const std::string& path);
    ~SQLiteDatabaseQueue();

    const std::string& path() const { return path_; }
    bool isInMemory() const { return inMemory_; }

    // Opens the database found at the path once it is judged (another program wrote the file, or put
    // another in its place), with the queue's lock held (so it must not use this queue), waiting for no
    // other program's lock; the queue goes on with what it answers, and tries again later when it answers
    // nullptr. Without one, SQLiteDatabase::open.
    using ReplacedFileOpener = std::function<std::unique_ptr<SQLiteDatabase>(const std::string& path)>;
    void setReplacedFileOpener(ReplacedFileOpener opener);
    // How long the file must have stood still before it is judged (seconds on the app's clock).
    static constexpr double defaultStillMoment = 2;
    void setStillMoment(double seconds);

    // How many files the queue has taken in place of the one it opened (after a judgement).
    unsigned filesTaken() const { return filesTaken_; }
    // Whether a file is being judged: from the moment the queue lets go of the file (the blocks run on the
    // stand-in meanwhile) until the file taken in its place holds the writes kept in the meantime.
    bool isJudgingAFile() const { return judgement_; }
    // Whether the file waiting to be judged is one another program held as the queue opened it (and no file
    // has been taken since).
    bool waitsForAFileHeldAtOpen() const { return judgement_ && heldAtOpen_; }
    // Whether the queue's connection holds the file that stands at the path now (not in memory, not judging
    // one): another connection to that file in this process would only wait for this one's lock.
    bool holdsTheFileAtItsPath() const;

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
    // A file as one stat sees it: which file it is and when it last changed.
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

    // Runs a block doing the kept writes (again once in the file taken when that block found the open one
    // changed or damaged). True when none is left.
    bool writePendingNow();

private:
    // `db` nullptr: the file is held by another program, and waits to be judged.
    SQLiteDatabaseQueue(std::string path, std::unique_ptr<SQLiteDatabase> db, bool inMemory,
                        Watch watch = Watch::stamp);
    bool transaction(bool exclusive, const std::function<void(SQLiteDatabase&, bool&)>& block);
    // With the lock held, before and after a block: starts the judgement of a file another program wrote
    // or put at the path, and judges one that has stood still.
    void beforeBlock();
    void afterBlock();
    // With the lock held: what happened to the file since the last look, and the judgement it leads to.
    void lookAtTheFile();
    // Takes `db` as the connection to the file at the path (guarded and watched).
    void take(std::unique_ptr<SQLiteDatabase> db);
    // Why a file waits to be judged: the connection's own was written by another program; another file was
    // put at the path; another program held the file as the queue opened it (the queue has no connection
    // to it).
    enum class Judgement { ownFileWritten, anotherFilePut, heldAtOpen };
    // Lets go of the file: from now on the blocks run on the stand-in until the file at the path is judged.
    // The one road every file the queue does not hold as its own takes to be taken.
    void startJudging(Judgement why);
    // Judges the file at the path when it has stood still (`atClose`: now, when no process writes it), and
    // takes what the owner answers.
    void judgeIfStill(bool atClose = false);
    // The look every half second on the app's clock, for the queue's life (`generation`: a look scheduled
    // again replaces the one before).
    static constexpr double lookInterval = 0.5;
    void scheduleLook();
    void lookAgain(unsigned long long generation);
    // SQLiteFileGuard, with the lock held.
    const char* refusalToWrite() override;
    bool beforeWrite() override;
    void afterWrite() override;
    bool afterRead() override;
    // Reads what happened to the file since the last look into `heard_` (its events, or its stamp).
    void hear();
    // Hears, and answers whether another program has written the file the connection holds (noted in
    // `writtenByAnother_` for good).
    bool heardAnotherWrite();
    // Which file stands at the path now, after a name event.
    void lookAtThePath();
    // The events of the file and its folder: begun with the queue, the watches moved to each file taken.
    void listenToTheFile();
    void watchThePath();
    void stopListening();

    std::string path_;
    std::unique_ptr<SQLiteDatabase> db_;
    const bool inMemory_;
    // Guarded by mutex_:
    FileStamp stamp_;                   // the file db_ holds, as the connection's own last write left it
    bool atThePath_ = true;             // that file is the one at the path
    bool writtenByAnother_ = false;     // another program wrote it (or SQLite found it damaged)
    std::atomic<bool> judging_{false};  // db_ stands in while the file at the path waits to be judged
    // Set with judging_, and cleared only once the kept writes are done in the file taken (read without the
    // lock: a caller that sees it cleared finds those writes in the file).
    std::atomic<bool> judgement_{false};
    std::unique_ptr<SQLiteDatabase> held_;  // while judging: the connection let go of, kept for its lock
    bool removeOwnJournal_ = false;         // the journal at the path is the held connection's own
    bool mustStandStill_ = false;           // the file is judged only once it has stood still the moment
    FileStamp judged_;                      // the file at the path as last seen while judging
    double stillSince_ = 0;                 // when it last changed (app clock)
    double stillMoment_ = defaultStillMoment;
    std::atomic<bool> heldAtOpen_{false};  // the file waiting is one another program held at the open
    bool lookScheduled_ = false;
    double lookDueAt_ = 0;                   // when the scheduled look falls due (app clock)
    unsigned long long lookGeneration_ = 0;  // the scheduled look's; an older one does nothing
    // The inotify descriptor, kept for the queue's life rather than made per look (bench_store
    // `BM_SaveModelObjectsInArrayVsRawLoop` and the system calls per block in bench/README.md); -1: the
    // stamp is looked at instead.
    int events_ = -1;
    int fileWatch_ = -1, folderWatch_ = -1;  // its watches of the file at the path and of its folder
    std::string fileName_, folder_;          // the file's name in its folder, and the folder
    unsigned heard_ = 0;                     // what was heard since the last look (Heard)
    std::atomic<unsigned> filesTaken_{0};
    std::atomic<unsigned long long> heldDevice_{0}, heldInode_{0};  // which file db_ holds (of stamp_)
    ReplacedFileOpener replacedFileOpener_;                         // guarded by mutex_
    std::mutex mutex_;
    mutable std::mutex pendingMutex_;
    struct Kept {
        std::string key;
        Write write;
        std::shared_ptr<const ModelObject> record;
    };
    std::vector<Kept> pending_;
};
