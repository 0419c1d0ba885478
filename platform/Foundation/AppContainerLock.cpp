#include "AppContainerLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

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

int openLockFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A container that cannot be written can still be held through a lock file that is there already.
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    return fd;
}

}  // namespace

AppContainerLock::AppContainerLock(std::string root) : root_(std::move(root)) {}

AppContainerLock::~AppContainerLock() {
    // Closing the only descriptor of the open file releases the flock.
    if (fd_ >= 0) ::close(fd_);
}

std::string AppContainerLock::path() const {
    return stringByAppendingPathComponent(root_, fileName);
}

AppContainerLock::Outcome AppContainerLock::acquire() {
    if (fd_ >= 0) return Outcome::held;
    holder_ = 0;
    error_.clear();
    NSFileManager::defaultManager().createDirectoryAtPath(root_);
    const int fd = openLockFile(path());
    if (fd < 0) {
        error_ = "cannot open " + path() + ": " + std::strerror(errno);
        return Outcome::unavailable;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int reason = errno;
        if (reason == EWOULDBLOCK) holder_ = processIdIn(fd);
        ::close(fd);
        if (reason == EWOULDBLOCK) return Outcome::inUse;
        error_ = "cannot lock " + path() + ": " + std::strerror(reason);
        return Outcome::unavailable;
    }
    fd_ = fd;
    recordHolder();
    return Outcome::held;
}

void AppContainerLock::recordHolder() {
    // Emptied first: a reader in between finds no id rather than a mix of the old one and this one. A file
    // that cannot be written (a read-only container) keeps its text; the lock holds all the same.
    const std::string text = std::to_string(static_cast<long>(::getpid())) + "\n";
    if (::ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] ssize_t written = ::pwrite(fd_, text.data(), text.size(), 0);
    }
}
