/*
 * Holds a file by keeping an flocked descriptor open in fd_. acquire opens, locks and then
 * compares the locked file with the one the path names, and the destructor's close ends the hold.
 */
#include "DemoDataLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "FileLockHolder.h"

namespace {

using file_lock_holder::flockHolderOf;
using file_lock_holder::isRunning;

// An inode number is unique only within its device, so both are compared.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

DemoDataLock::DemoDataLock(std::string path) : path_(std::move(path)) {}

DemoDataLock::~DemoDataLock() {
    if (fd_ >= 0) ::close(fd_);
}

DemoDataLock::Outcome DemoDataLock::acquire() {
    if (fd_ >= 0) return Outcome::held;
    holder_ = 0;
    error_.clear();
    // A file put in the path's place between its opening and its locking is not the one held: the lock is
    // taken again on the file the path names then.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // O_CLOEXEC keeps a program started from here from inheriting the descriptor and, with it,
        // the lock. O_NOFOLLOW makes a symbolic link at the path an error.
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            error_ = "cannot open " + path_ + ": " + std::strerror(errno);
            return Outcome::unavailable;
        }
        int locked;
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            // Saved because the calls below may overwrite errno.
            const int reason = errno;
            if (reason == EWOULDBLOCK) holder_ = flockHolderOf(fd);
            ::close(fd);
            if (reason == EWOULDBLOCK) return Outcome::inUse;
            error_ = "cannot lock " + path_ + ": " + std::strerror(reason);
            return Outcome::unavailable;
        }
        struct stat held {
        }, named{};
        // A path that is gone by now fails stat and counts as replaced; the next attempt creates
        // the file again.
        if (::fstat(fd, &held) == 0 && ::stat(path_.c_str(), &named) == 0 && sameFile(held, named)) {
            fd_ = fd;
            return Outcome::held;
        }
        ::close(fd);
    }
    error_ = "cannot lock " + path_ + ": it is replaced again and again";
    return Outcome::unavailable;
}
