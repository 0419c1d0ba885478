/*
 * Locates the app's folders on disk and does its file work through POSIX calls and
 * std::filesystem, reporting failure by return values. The AppContainer functions build their
 * paths from one shared root string; root() picks the default if none is set yet, and setting a
 * root also creates the folders through the shared NSFileManager. The file manager itself holds no
 * state beyond a test-only failure setting that writeAtomically reads. writeAll is the write loop
 * behind both atomic writes and NSOutputStream, which owns one descriptor between open and close.
 */
#include "NSFileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "Dispatch.h"

namespace fs = std::filesystem;

namespace {

std::mutex& rootMutex() {
    static std::mutex m;
    return m;
}
std::string& rootStorage() {
    static std::string root;
    return root;
}

// A failure injected into the next atomic writes (see NSFileManager::setWriteFailureForTesting).
std::atomic<long long> gFailAfterBytes{-1};

// A variable that is set but empty counts as unset, so the result is never empty. root() depends
// on that, because it takes an empty string to mean that no root has been chosen.
std::string defaultRoot() {
    if (const char* home = std::getenv("QUILLON_HOME"); home && *home) return home;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/quillon";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/quillon";
}

bool makeDirectories(const std::string& path) {
    return NSFileManager::defaultManager().createDirectoryAtPath(path);
}

// write may take fewer bytes than asked, so the loop advances by n until nothing is left, and an
// interrupted call is retried. On false, errno still holds the cause, which NSOutputStream::write
// turns into text.
bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A rename changes the folder, so the folder needs its own fsync for the new name to survive a
// power loss. This is best effort: a failure is not reported.
void syncDirectoryOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

namespace AppContainer {

void setRoot(const std::string& root) {
    {
        // The lock covers only the assignment. The path functions below call root(), which takes
        // the same non-recursive mutex, so holding it longer would deadlock.
        std::lock_guard<std::mutex> lock(rootMutex());
        rootStorage() = root;
    }
    makeDirectories(root);
    makeDirectories(documentsPath());
    makeDirectories(cachesPath());
    makeDirectories(preferencesPath());
    makeDirectories(temporaryPath());
}

// The first --home wins. One with no value after it, or with an empty value, leaves `chosen` empty
// and so falls back to the environment.
std::string rootFromArguments(int argc, char** argv) {
    std::string chosen;
    for (int i = 1; i < argc && argv[i]; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--home" && i + 1 < argc && argv[i + 1]) {
            chosen = argv[i + 1];
            break;
        }
        if (argument.rfind("--home=", 0) == 0) {
            chosen = std::string(argument.substr(7));
            break;
        }
    }
    return chosen.empty() ? defaultRoot() : chosen;
}

void setRootFromArguments(int argc, char** argv) {
    setRoot(rootFromArguments(argc, argv));
}

const std::string& root() {
    bool unset;
    {
        std::lock_guard<std::mutex> lock(rootMutex());
        unset = rootStorage().empty();
    }
    if (unset) setRoot(defaultRoot());  // nobody chose: the environment's default
    return rootStorage();
}

std::string documentsPath() {
    return root() + "/Documents";
}
std::string libraryPath() {
    return root() + "/Library";
}
std::string cachesPath() {
    return root() + "/Library/Caches";
}
std::string preferencesPath() {
    return root() + "/Library/Preferences";
}
std::string temporaryPath() {
    return root() + "/tmp";
}

}  // namespace AppContainer

NSFileManager& NSFileManager::defaultManager() {
    static NSFileManager manager;
    return manager;
}

void NSFileManager::setWriteFailureForTesting(long long failAfterBytes) {
    gFailAfterBytes.store(failAfterBytes);
}

// stat follows links, so a link whose target is gone counts as missing here, while the methods
// that use symlink_status see the link itself. isDirectory is set on both outcomes.
bool NSFileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        if (isDirectory) *isDirectory = false;
        return false;
    }
    if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
    return true;
}

std::uint64_t NSFileManager::sizeAtPath(const std::string& path) const {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    if (ec) return 0;
    if (fs::is_regular_file(status)) {
        auto size = fs::file_size(path, ec);
        return ec ? 0 : size;
    }
    if (!fs::is_directory(status)) return 0;
    std::uint64_t total = 0;
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            auto size = it->file_size(ec);
            if (!ec) total += size;
            // A file whose size cannot be read is left out of the total, and the walk goes on.
            ec.clear();
        }
    }
    return total;
}

bool NSFileManager::createDirectoryAtPath(const std::string& path, bool intermediates) const {
    if (path.empty()) return false;
    bool isDirectory = false;
    // An existing folder is a success; a file of that name is a failure.
    if (fileExistsAtPath(path, &isDirectory)) return isDirectory;
    if (!intermediates) return ::mkdir(path.c_str(), 0700) == 0;
    // mkdir -p, each new level owner-only.
    std::string partial;
    std::size_t position = 0;
    while (position != std::string::npos) {
        // Searching from position + 1 skips a leading slash. For "/a/b" the passes try "/a" and
        // then, with position at npos, the whole path.
        position = path.find('/', position + 1);
        partial = path.substr(0, position);
        if (partial.empty() || fileExistsAtPath(partial)) continue;
        // EEXIST means the level appeared after the check above, which is just as good. The final
        // test catches a plain file in that place.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return fileExistsAtPath(path, &isDirectory) && isDirectory;
}

void NSFileManager::makeOwnerOnly(const std::string& path) const {
    // ":memory:" is SQLite's name for a database without a file; opening it here would create a
    // real file of that name.
    if (path.empty() || path == ":memory:") return;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    struct stat status {};
    // Keeps the owner's bits and drops the others: 0644 becomes 0600 and 0750 becomes 0700.
    // Working on the descriptor changes the very file that was opened, even if the path is renamed
    // meanwhile.
    if (::fstat(fd, &status) == 0 && (status.st_mode & 0077) != 0) ::fchmod(fd, status.st_mode & 0700);
    ::close(fd);
}

bool NSFileManager::removeItemAtPath(const std::string& path) const {
    std::error_code ec;
    // Looking at the link itself lets a dangling link be removed too. remove_all deletes a link,
    // not what it points to.
    if (path.empty() || !fs::exists(fs::symlink_status(path, ec))) return false;
    fs::remove_all(path, ec);
    return !ec;
}

bool NSFileManager::moveItemAtPath(const std::string& from, const std::string& to) const {
    // As the platform: the destination must not exist.
    std::error_code ec;
    // rename would silently replace an existing file, so the destination is checked first.
    if (!fs::exists(fs::symlink_status(from, ec)) || fs::exists(fs::symlink_status(to, ec))) return false;
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    // Only a move between file systems falls back to copying. The source is removed last, so a
    // failed copy leaves it in place.
    if (errno != EXDEV) return false;
    if (!copyItemAtPath(from, to)) return false;
    return removeItemAtPath(from);
}

bool NSFileManager::replaceItemAtPath(const std::string& target, const std::string& replacement) const {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(replacement, ec))) return false;
    return ::rename(replacement.c_str(), target.c_str()) == 0;
}

bool NSFileManager::copyItemAtPath(const std::string& from, const std::string& to) const {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec)) || fs::exists(fs::symlink_status(to, ec))) return false;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    return !ec;
}

std::vector<std::string> NSFileManager::contentsOfDirectoryAtPath(const std::string& path) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<Bytes> NSFileManager::contentsAtPath(const std::string& path) const {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Opening a folder read-only succeeds, so folders have to be turned away here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    Bytes bytes;
    // The size only reserves room. The loop reads to the end of the file, so one that grows
    // meanwhile is not cut at the old size.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

bool NSFileManager::writeAtomically(const std::string& path, const void* data, std::size_t size) const {
    if (path.empty()) return false;
    // A name beside the target keeps both on one file system, which rename needs. mkostemp
    // replaces the X's in place, hence the writable data().
    std::string temporary = path + ".tmp.XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // created 0600
    if (fd < 0) return false;
    ::fchmod(fd, 0600);

    // For 10 bytes of data, a limit of 4 writes 4 of them; a limit of 100 writes all 10, and the
    // call still answers false.
    long long failAfter = gFailAfterBytes.load();
    if (failAfter >= 0) {
        // A simulated crash: part of the data reaches the temporary file, then the "process" stops
        // before the rename. The temporary file stays behind, as after a real crash.
        writeAll(fd, data, std::min<std::size_t>(size, static_cast<std::size_t>(failAfter)));
        ::close(fd);
        return false;
    }

    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file. close can report a late write error, so its result counts too.
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncDirectoryOf(path);
    return true;
}

NSOutputStream::NSOutputStream(std::string path, bool append) : path_(std::move(path)), append_(append) {}

NSOutputStream::~NSOutputStream() {
    close();
}

bool NSOutputStream::open() {
    // Opening an open stream again does nothing, so it cannot truncate what has been written.
    if (fd_ >= 0) return true;
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append_ ? O_APPEND : O_TRUNC);
    fd_ = ::open(path_.c_str(), flags, 0600);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    error_.clear();
    return true;
}

long NSOutputStream::write(const void* data, std::size_t length) {
    if (fd_ < 0) {
        error_ = "stream is not open";
        return -1;
    }
    if (!writeAll(fd_, data, length)) {
        error_ = std::strerror(errno);
        return -1;
    }
    return static_cast<long>(length);
}

void NSOutputStream::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Marks the stream closed, so that a second close or the destructor cannot close a
        // descriptor number since reused for another file.
        fd_ = -1;
    }
}

bool NSOutputStream::hasSpaceAvailable() const {
    return fd_ >= 0;
}

// Trims slashes at the join: "/a//" and "/b" give "/a/b", "/" and "b" give "/b", "/a/" and "" give
// "/a". An empty base returns the component untouched, with any leading slash.
std::string stringByAppendingPathComponent(const std::string& base, const std::string& component) {
    if (base.empty()) return component;
    std::size_t end = base.find_last_not_of('/');
    std::string left = end == std::string::npos ? "" : base.substr(0, end + 1);
    std::size_t start = component.find_first_not_of('/');
    std::string right = start == std::string::npos ? "" : component.substr(start);
    if (right.empty()) return left.empty() ? "/" : left;
    return left + "/" + right;
}

// The text resolves to one second, so two calls within the same second give the same name.
std::string localTimeStampForFileName() {
    const auto now = static_cast<std::time_t>(Clock::current().wallNow());
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}
