#pragma once
// AppContainerLock: holds a container for the one copy of the app that runs on it, so that a second copy
// started on the same container cannot write over the first one's files. The hold is an advisory lock
// (flock) on the container's folder itself, so that it holds whatever becomes of the files in it, and on
// "<root>/.lock", a file that names the holder's process id for the refusal's message (and that copies and
// tools which look at it alone find held). When that file no longer names a running holder (removed while
// it ran), the system's lock table names it.
//
// flock rather than fcntl's record locks: a flock belongs to the open file, so no other close of that file in
// the process drops it, and a second holder in the same process is refused as another process is; the
// system releases it at any end of the holder, a kill included, so a copy that was killed never blocks the
// next start. Both are opened close-on-exec: a program the app starts does not keep the hold alive.
//
// Threading: one object on one thread; separate objects on any.
#include <string>

class AppContainerLock {
public:
    enum class Outcome {
        held,         // this object holds the container until it is destroyed
        inUse,        // another holder has it (holder() names it when it can be told)
        unavailable,  // the folder could not be made, opened or locked (error() says why)
    };
    static constexpr const char* fileName = ".lock";

    // Nothing is taken until acquire().
    explicit AppContainerLock(std::string root);
    ~AppContainerLock();  // releases the container when held
    AppContainerLock(const AppContainerLock&) = delete;
    AppContainerLock& operator=(const AppContainerLock&) = delete;

    // Makes the root folder when missing (owner-only) and takes the lock without waiting for it. Where no
    // lock file can be made, the folder alone holds the container.
    Outcome acquire();
    // After inUse: the holder's process id, from the lock file or else the system's lock table; 0 when
    // neither names a running one.
    long holder() const { return holder_; }
    // After unavailable: why.
    const std::string& error() const { return error_; }
    const std::string& root() const { return root_; }
    std::string path() const;

private:
    void recordHolder();
    long holderOf(int lockedFd) const;
    std::string root_;
    int folderFd_ = -1;
    int fileFd_ = -1;
    long holder_ = 0;
    std::string error_;
};
