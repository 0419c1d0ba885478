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

namespace {

bool isRunning(long id) {
    return id > 0 && (::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM);
}

// The process the system's lock table names as holding a flock on the file `fd` is open on; 0 when none is
// listed or the one listed has ended.
long flockHolderOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return 0;
    std::FILE* table = std::fopen("/proc/locks", "re");
    if (!table) return 0;
    long holder = 0;
    char line[256];
    while (holder == 0 && std::fgets(line, sizeof line, table)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"; a waiter's line reads "1: -> FLOCK ...".
        long id = 0;
        unsigned int major = 0, minor = 0;
        std::uintmax_t inode = 0;
        if (std::sscanf(line, "%*d: FLOCK %*s %*s %ld %x:%x:%" SCNuMAX, &id, &major, &minor, &inode) == 4 &&
            major == ::major(status.st_dev) && minor == ::minor(status.st_dev) && inode == status.st_ino &&
            isRunning(id))
            holder = id;
    }
    std::fclose(table);
    return holder;
}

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
            const int reason = errno;
            if (reason == EWOULDBLOCK) holder_ = flockHolderOf(fd);
            ::close(fd);
            if (reason == EWOULDBLOCK) return Outcome::inUse;
            error_ = "cannot lock " + path_ + ": " + std::strerror(reason);
            return Outcome::unavailable;
        }
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::stat(path_.c_str(), &named) == 0 && sameFile(held, named)) {
            fd_ = fd;
            return Outcome::held;
        }
        ::close(fd);
    }
    error_ = "cannot lock " + path_ + ": it is replaced again and again";
    return Outcome::unavailable;
}
