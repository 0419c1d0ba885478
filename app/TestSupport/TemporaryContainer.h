#pragma once
// TemporaryContainer: an app container of its own for one test. Made in the system's temporary folder
// and set as the container root on construction; on destruction the account databases opened in it are
// let go and the folder is removed.
//
// Threading: test thread only; destroy it after the work that writes into it has finished.
#include <string>

class TemporaryContainer {
public:
    TemporaryContainer();
    ~TemporaryContainer();
    TemporaryContainer(const TemporaryContainer&) = delete;
    TemporaryContainer& operator=(const TemporaryContainer&) = delete;

    // The root folder ("" when it could not be made).
    const std::string& path() const { return root_; }
    std::string documents() const;
    std::string documentsFile(const std::string& name) const;

private:
    std::string root_;
};
