#pragma once
// IMMessagePool: emptied content messages, which the link's next sends are composed in, so that a steady
// stream of sends allocates no message and no text. A message comes back only from the record that owned
// it alone, when that record goes (TravelMessage), emptied; one that held a long text is let go instead.
//
// Threading: safe from any thread.
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class IMMessage;

class IMMessagePool {
public:
    IMMessagePool();
    ~IMMessagePool();
    // A kept message, or a new one.
    std::unique_ptr<IMMessage> take();
    void give(std::unique_ptr<IMMessage> message);

private:
    static constexpr std::size_t maximumKept = 256;
    static constexpr std::size_t keptContentCapacity = 1024;
    std::mutex mutex_;
    std::vector<std::unique_ptr<IMMessage>> kept_;
};
