#include "RecordBlocks.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

class KeptBlocks {
public:
    void* take(std::size_t bytes) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (auto* free = find(bytes); free && !free->memory.empty()) {
                void* memory = free->memory.back();
                free->memory.pop_back();
                kept_ -= bytes;
                return memory;
            }
        }
        return ::operator new(bytes);
    }
    void give(void* memory, std::size_t bytes) noexcept {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (kept_ + bytes <= RecordBlocks::kKeptLimit) {
                try {
                    auto* free = find(bytes);
                    if (!free) free = &sizes_.emplace_back(Size{bytes, {}});
                    free->memory.push_back(memory);
                    kept_ += bytes;
                    return;
                } catch (...) {
                    // Out of memory for the list itself: the block goes back to the heap.
                }
            }
        }
        ::operator delete(memory);
    }
    std::size_t keptBytes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return kept_;
    }

private:
    struct Size {
        std::size_t bytes;
        std::vector<void*> memory;
    };
    // A handful of sizes (a few block sizes of the classes read in lists): a scan finds one.
    Size* find(std::size_t bytes) {
        auto found = std::find_if(sizes_.begin(), sizes_.end(),
                                  [bytes](const Size& size) { return size.bytes == bytes; });
        return found == sizes_.end() ? nullptr : &*found;
    }

    std::mutex mutex_;
    std::vector<Size> sizes_;
    std::size_t kept_ = 0;
};

// Never destroyed: records held by other objects that outlive this file's statics still give their blocks
// back at exit.
KeptBlocks& keptBlocks() {
    static KeptBlocks* blocks = new KeptBlocks;
    return *blocks;
}

}  // namespace

void* RecordBlocks::take(std::size_t bytes) {
    return keptBlocks().take(bytes);
}

void RecordBlocks::give(void* memory, std::size_t bytes) noexcept {
    keptBlocks().give(memory, bytes);
}

std::size_t RecordBlocks::keptBytes() {
    return keptBlocks().keptBytes();
}
