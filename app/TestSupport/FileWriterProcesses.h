#pragma once
// Other processes at a file, for the tests of what the app does while one writes its file: a child that
// copies bytes into it in pieces with pauses (as a slow `cp` or `dd` does: opened write-only and emptied
// first), one that writes at positions through a read-write descriptor left at the start (as a program
// writing with `pwrite` does), one that holds it open as told until released, and any command (`cp`, `dd`,
// the SQLite shell) started with its standard input on a pipe.
//
// Threading: the test's thread. A forked child does only what is safe after a fork from a threaded
// process (open, write, read, nanosleep, _exit); everything it needs is made before the fork.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

extern char** environ;

class OtherProcess {
public:
    OtherProcess() = default;
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;
    ~OtherProcess() {
        release();
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (ready_ >= 0) ::close(ready_);
    }

    // Writes `bytes` into the file in `pieces` pieces, `pause` seconds apart, opened write-only and emptied
    // as a copy opens it; it ends once it has closed the file.
    static std::unique_ptr<OtherProcess> copyInPieces(const std::string& path, const std::string& bytes,
                                                      int pieces, double pause) {
        return start(path, O_WRONLY | O_CREAT | O_TRUNC, 0, [&](int fd, int, int) {
            const std::size_t piece = (bytes.size() + pieces - 1) / pieces;
            const timespec gap{static_cast<time_t>(pause),
                               static_cast<long>((pause - static_cast<time_t>(pause)) * 1e9)};
            for (std::size_t at = 0; at < bytes.size(); at += piece) {
                if (at > 0) ::nanosleep(&gap, nullptr);
                const std::size_t size = std::min(piece, bytes.size() - at);
                if (::write(fd, bytes.data() + at, size) != static_cast<ssize_t>(size)) ::_exit(2);
            }
        });
    }
    // Opens the file read-write without emptying it and writes the `size` bytes of `bytes` from `at` at their
    // position (`waitUntilWrittenOnce` tells when), then, once released, all of `bytes` at their positions,
    // and cuts the file to their size: its descriptor's offset stays at the start all along.
    static std::unique_ptr<OtherProcess> writingAtPositions(const std::string& path, const std::string& bytes,
                                                            std::size_t at, std::size_t size) {
        return start(path, O_RDWR, 0, [&](int fd, int hold, int ready) {
            at = std::min(at, bytes.size());
            size = std::min(size, bytes.size() - at);
            if (::pwrite(fd, bytes.data() + at, size, static_cast<off_t>(at)) != static_cast<ssize_t>(size))
                ::_exit(2);
            if (::write(ready, "w", 1) != 1) ::_exit(3);
            char ignored = 0;
            while (::read(hold, &ignored, 1) > 0) {
            }
            if (::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) ::_exit(2);
            if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) ::_exit(2);
        });
    }
    // Holds the file open with `flags`, its offset at `offset`, until released.
    static std::unique_ptr<OtherProcess> holding(const std::string& path, int flags, off_t offset = 0) {
        return start(path, flags, offset, nullptr);
    }
    // Runs the command (found on PATH), its standard input a pipe held by the test until released and its
    // output read by `readUntil`.
    static std::unique_ptr<OtherProcess> command(const std::vector<std::string>& arguments) {
        auto process = std::unique_ptr<OtherProcess>(new OtherProcess);
        int input[2], output[2];
        if (::pipe2(input, O_CLOEXEC) != 0) return nullptr;
        if (::pipe2(output, O_CLOEXEC) != 0) return nullptr;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const bool spawned =
            posix_spawnp(&process->pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        process->release_ = input[1];
        process->ready_ = output[0];
        if (!spawned) return nullptr;
        return process;
    }

    pid_t pid() const { return pid_; }
    // Waits until a child writing at positions has written its first part.
    bool waitUntilWrittenOnce() {
        char said = 0;
        return ready_ >= 0 && ::read(ready_, &said, 1) == 1 && said == 'w';
    }
    // Waits until the child has the file open (a child that could not open it counts as done).
    bool waitUntilOpened() {
        char said = 0;
        return ready_ >= 0 && ::read(ready_, &said, 1) == 1 && said == 'o';
    }
    // Reads a command's output until it has said `text`; false when it ended first.
    bool readUntil(const std::string& text) {
        std::string said;
        char c = 0;
        while (said.find(text) == std::string::npos) {
            if (ready_ < 0 || ::read(ready_, &c, 1) != 1) return false;
            said += c;
        }
        return true;
    }
    // Sends text to a command's standard input.
    bool say(const std::string& text) {
        return release_ >= 0 &&
               ::write(release_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // Lets a holding child close the file and end (a command's standard input reaches its end).
    void release() {
        if (release_ >= 0) ::close(release_);
        release_ = -1;
    }
    // Whether it still runs (reaped once it ended).
    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
        pid_ = -1;
        status_ = status;
        return false;
    }
    // Releases it and waits for its end; true when it ended well.
    bool finish() {
        release();
        if (pid_ > 0) {
            ::waitpid(pid_, &status_, 0);
            pid_ = -1;
        }
        return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    }

private:
    template <typename Write>
    static std::unique_ptr<OtherProcess> start(const std::string& path, int flags, off_t offset,
                                               Write write) {
        auto process = std::unique_ptr<OtherProcess>(new OtherProcess);
        int ready[2], hold[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return nullptr;
        if (::pipe2(hold, O_CLOEXEC) != 0) return nullptr;
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Nothing of the test's own descriptors stays open here (another child's pipe among them).
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != ready[1] && fd != hold[0]) ::close(fd);
            const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
            if (fd < 0) ::_exit(1);
            if (offset > 0) ::lseek(fd, offset, SEEK_SET);
            if (::write(ready[1], "o", 1) != 1) ::_exit(3);
            if constexpr (!std::is_same_v<Write, std::nullptr_t>) {
                write(fd, hold[0], ready[1]);
            } else {
                char ignored = 0;
                while (::read(hold[0], &ignored, 1) > 0) {
                }
            }
            ::close(fd);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        process->pid_ = pid;
        process->ready_ = ready[0];
        process->release_ = hold[1];
        if (pid < 0) return nullptr;
        return process;
    }

    pid_t pid_ = -1;
    int ready_ = -1;
    int release_ = -1;
    int status_ = 0;
};
