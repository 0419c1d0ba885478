#pragma once
// DemoDataLock: holds a data file for the one demo service that serves it, so that a second service started
// on the same file (a run's service left running after the run was killed, and the next run's) neither
// re-seeds nor writes it under the first. The hold is an advisory lock (flock) on the data file itself,
// apart from SQLite's own record locks, taken before anything of the service's is made or written and kept
// for the service's life; the system releases it at any end of the process, a kill included.
//
// The descriptor it holds is closed only when the object goes: closing a descriptor of a file drops the
// process's record locks on it (SQLite's too), so the object outlives the service's database.
//
// Threading: one object on one thread.
#include <string>

class DemoDataLock {
public:
    enum class Outcome {
        held,         // this object holds the file until it is destroyed
        inUse,        // another service holds it (holder() names it when it can be told)
        unavailable,  // the file could not be made, opened or locked (error() says why)
    };

    explicit DemoDataLock(std::string path);
    ~DemoDataLock();
    DemoDataLock(const DemoDataLock&) = delete;
    DemoDataLock& operator=(const DemoDataLock&) = delete;

    // Makes the file when missing (owner-only, empty) and takes the lock without waiting for it.
    Outcome acquire();
    // After inUse: the holder's process id, from the system's lock table; 0 when it lists none running.
    long holder() const { return holder_; }
    const std::string& error() const { return error_; }

private:
    std::string path_;
    int fd_ = -1;
    long holder_ = 0;
    std::string error_;
};
