#pragma once
// Who holds a flock: the process the system's lock table (/proc/locks) names for the file a descriptor is
// open on. Header-only and with nothing of Foundation, so that the demo service, which links none of it,
// reads the table the same way as the app's container lock.
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>

namespace file_lock_holder {

// Whether a process of that id is running (one of another user's counts).
inline bool isRunning(long id) {
    return id > 0 && (::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM);
}

// The process the system's lock table names as holding a flock on the file `fd` is open on; 0 when none is
// listed or the one listed has ended. The table names the process that took the lock: a lock taken by a
// helper that passed it on (flock(1) run from a script) names the helper, which has ended by then.
inline long flockHolderOf(int fd) {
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

}  // namespace file_lock_holder
