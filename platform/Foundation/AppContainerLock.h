#pragma once
// AppContainerLock: holds a container for the one copy of the app that runs on it, so that a second copy
// started on the same container cannot write over the first one's files. The hold is an advisory lock
// (flock) on "<root>/.lock", a file that also names the holder's process id, for the refusal's message.
//
// flock rather than fcntl's record locks: a flock belongs to the open file, so no other close of that file in
// the process drops it, and a second holder in the same process is refused as another process is; the
// system releases it at any end of the holder, a kill included, so a copy that was killed never blocks the
// next start. The file is opened close-on-exec: a program the app starts does not keep the hold alive.
//
// Threading: one object on one thread; separate objects on any.
#include <string>

class AppContainerLock {
public:
    enum class Outcome {
        held,         // this object holds the container until it is destroyed
        inUse,        // another holder has it (holder() names it when its file says)
        unavailable,  // no lock file could be made or opened there (error() says why)
    };
    static constexpr const char* fileName = ".lock";

    // Nothing is taken until acquire().
    explicit AppContainerLock(std::string root);
    ~AppContainerLock();  // releases the container when held
    AppContainerLock(const AppContainerLock&) = delete;
    AppContainerLock& operator=(const AppContainerLock&) = delete;

    // Makes the root folder when missing (owner-only) and takes the lock without waiting for it.
    Outcome acquire();
    // After inUse: the process id the holder wrote into the lock file; 0 when it wrote none (yet).
    long holder() const { return holder_; }
    // After unavailable: why.
    const std::string& error() const { return error_; }
    const std::string& root() const { return root_; }
    std::string path() const;

private:
    void recordHolder();
    std::string root_;
    int fd_ = -1;
    long holder_ = 0;
    std::string error_;
};
