#pragma once
// ScreenStandIns: registers a ScreenStandIn under each name given, for screens opened plainly and with
// arguments alike, and takes the names out of the screen registry again when it goes.
//
// Threading: main thread only.
#include <string>
#include <vector>

class ScreenStandIns {
public:
    explicit ScreenStandIns(std::vector<std::string> names);
    ~ScreenStandIns();
    ScreenStandIns(const ScreenStandIns&) = delete;
    ScreenStandIns& operator=(const ScreenStandIns&) = delete;

private:
    std::vector<std::string> names_;
};
