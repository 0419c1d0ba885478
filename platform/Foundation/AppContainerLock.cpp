#include "AppContainerLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "FileLockHolder.h"
#include "NSFileManager.h"

namespace {

// The process id at the start of the lock file's text; 0 when there is none.
long processIdIn(int fd) {
    char text[32] = {};
    ssize_t length = ::pread(fd, text, sizeof text - 1, 0);
    long id = 0;
    for (ssize_t i = 0; i < length && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        id = id * 10 + (text[i] - '0');
        if (id > 999999999) return 0;
    }
    return id;
}

using file_lock_holder::flockHolderOf;
using file_lock_holder::isRunning;

int openLockFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A container that cannot be written can still be held through a lock file that is there already.
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    return fd;
}

// flock without waiting; 0, or the errno.
int lockWithoutWaiting(int fd) {
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    return locked == 0 ? 0 : errno;
}

}  // namespace

AppContainerLock::AppContainerLock(std::string root) : root_(std::move(root)) {}

AppContainerLock::~AppContainerLock() {
    // Closing the only descriptor of each open file releases its flock.
    if (fileFd_ >= 0) ::close(fileFd_);
    if (folderFd_ >= 0) ::close(folderFd_);
}

std::string AppContainerLock::path() const {
    return stringByAppendingPathComponent(root_, fileName);
}

// The holder named by the lock file, or else by the system's lock table (the lock file removed, or not
// written by its holder).
long AppContainerLock::holderOf(int lockedFd) const {
    if (const int fd = ::open(path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); fd >= 0) {
        const long named = processIdIn(fd);
        ::close(fd);
        if (isRunning(named)) return named;
    }
    return flockHolderOf(lockedFd);
}

AppContainerLock::Outcome AppContainerLock::acquire() {
    if (folderFd_ >= 0) return Outcome::held;
    holder_ = 0;
    error_.clear();
    NSFileManager::defaultManager().createDirectoryAtPath(root_);
    // The folder itself is held: a lock on it holds whatever is done to the files in it (the lock file
    // removed while a copy runs, then made again by the next).
    const int folder = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        error_ = "cannot open " + root_ + ": " + std::strerror(errno);
        return Outcome::unavailable;
    }
    if (const int reason = lockWithoutWaiting(folder); reason != 0) {
        if (reason == EWOULDBLOCK) holder_ = holderOf(folder);
        ::close(folder);
        if (reason == EWOULDBLOCK) return Outcome::inUse;
        error_ = "cannot lock " + root_ + ": " + std::strerror(reason);
        return Outcome::unavailable;
    }
    // The lock file names the holder, and is held too, as copies that hold only it (and tools that look at
    // it alone) expect. A container where it cannot be made is held all the same, through its folder.
    const int file = openLockFile(path());
    if (file >= 0) {
        if (const int reason = lockWithoutWaiting(file); reason == EWOULDBLOCK) {
            holder_ = holderOf(file);
            ::close(file);
            ::close(folder);
            return Outcome::inUse;
        } else if (reason != 0) {
            ::close(file);
        } else {
            fileFd_ = file;
        }
    }
    folderFd_ = folder;
    recordHolder();
    return Outcome::held;
}

void AppContainerLock::recordHolder() {
    if (fileFd_ < 0) return;
    // Emptied first: a reader in between finds no id rather than a mix of the old one and this one. A file
    // that cannot be written (a read-only container) keeps its text; the lock holds all the same.
    const std::string text = std::to_string(static_cast<long>(::getpid())) + "\n";
    if (::ftruncate(fileFd_, 0) == 0) {
        [[maybe_unused]] ssize_t written = ::pwrite(fileFd_, text.data(), text.size(), 0);
    }
}
