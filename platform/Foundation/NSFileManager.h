#pragma once
// The app container and file helpers.
//
// The container root is chosen once at start-up: `--home DIR`, else $QUILLON_HOME, else
// $XDG_DATA_HOME/quillon, else ~/.local/share/quillon. Under it: Documents, Library/Caches,
// Library/Preferences and tmp, all created owner-only (0700). Tests point it at a temporary folder.
//
// Threading: safe from any thread (the root is set before other threads start).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"

namespace AppContainer {
// Sets the root (creating the folders). Call before anything reads a path.
void setRoot(const std::string& root);
// The root the arguments and the environment choose, as described above, without setting it (the
// launcher locks it first: AppContainerLock).
std::string rootFromArguments(int argc, char** argv);
// Resolves the root from arguments and the environment as described above, and sets it.
void setRootFromArguments(int argc, char** argv);
const std::string& root();
std::string documentsPath();
std::string libraryPath();
std::string cachesPath();
std::string preferencesPath();
std::string temporaryPath();
}  // namespace AppContainer

class NSFileManager {
public:
    static NSFileManager& defaultManager();

    bool fileExistsAtPath(const std::string& path, bool* isDirectory = nullptr) const;
    // Size in bytes of a file, or of everything under a folder; 0 when missing.
    std::uint64_t sizeAtPath(const std::string& path) const;
    bool createDirectoryAtPath(const std::string& path, bool intermediates = true) const;  // 0700
    // Creates the file owner-only (0600) when missing, and closes a file left readable by others to
    // them; for a file another library opens after (a database whose side files take its mode). A
    // failure is left to that open, which reports it; a link is not followed.
    void makeOwnerOnly(const std::string& path) const;
    bool removeItemAtPath(const std::string& path) const;  // files and folders; false when missing
    bool moveItemAtPath(const std::string& from, const std::string& to) const;
    // Puts `replacement` in the place of `target` in one rename, whether or not `target` exists: a reader
    // finds the old file or the new one, never none. Both must be on one file system; false (nothing
    // changed) when `replacement` is missing or the rename fails.
    bool replaceItemAtPath(const std::string& target, const std::string& replacement) const;
    bool copyItemAtPath(const std::string& from, const std::string& to) const;
    std::vector<std::string> contentsOfDirectoryAtPath(const std::string& path) const;  // names, sorted

    std::optional<Bytes> contentsAtPath(const std::string& path) const;
    // Atomic: writes a temporary file beside the target, fsyncs it, renames it over the target.
    // Files are created owner-only (0600).
    bool writeAtomically(const std::string& path, const void* data, std::size_t size) const;
    bool writeAtomically(const std::string& path, const std::string& text) const {
        return writeAtomically(path, text.data(), text.size());
    }
    bool writeAtomically(const std::string& path, const Bytes& bytes) const {
        return writeAtomically(path, bytes.data(), bytes.size());
    }

    // Tests only: with `failAfterBytes` >= 0, every later atomic write stops after that many bytes of
    // its temporary file and answers false, leaving the temporary file behind as a crash would. -1 ends it.
    static void setWriteFailureForTesting(long long failAfterBytes);
};

// An output stream to a file (append or truncate), as the platform's NSOutputStream to a file.
class NSOutputStream {
public:
    NSOutputStream(std::string path, bool append);
    ~NSOutputStream();
    bool open();
    // Bytes written, or -1 on error (see streamError).
    long write(const void* data, std::size_t length);
    void close();
    bool hasSpaceAvailable() const;
    const std::string& streamError() const { return error_; }

private:
    std::string path_;
    bool append_;
    int fd_ = -1;
    std::string error_;
};

// "20261215-081300": the wall clock's moment in local time, as a person reads it in a file name (a file
// kept aside is named with it).
std::string localTimeStampForFileName();

// Joins path components with one "/".
std::string stringByAppendingPathComponent(const std::string& base, const std::string& component);
