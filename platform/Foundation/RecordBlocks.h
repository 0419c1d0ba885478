#pragma once
// RecordBlocks: the memory of record blocks (the records `ClassInfo::createBatch` makes together for the
// rows of one read). The memory of a freed block is kept for the next block of the same size, up to
// `kKeptLimit` bytes in all, so that a list read again and again (a screen refreshed) takes the memory of
// the previous read instead of the heap handing it back to the system and the next read faulting it in
// afresh, page by page. Memory comes back raw: the records of a new block are constructed in it anew.
//
// Threading: safe from any thread (a block is freed wherever its last record is let go).
#include <cstddef>
#include <new>

namespace RecordBlocks {

// Kept memory in all; freed blocks beyond it go back to the heap.
inline constexpr std::size_t kKeptLimit = 4u << 20;

// Memory for a block of `bytes` bytes: a kept block of that size, else new memory.
void* take(std::size_t bytes);
// Gives back the memory of a block taken with the same size.
void give(void* memory, std::size_t bytes) noexcept;
// Bytes kept for later blocks.
std::size_t keptBytes();

// The allocator `createBatch` makes its blocks with.
template <class T>
struct Allocator {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t count) { return static_cast<T*>(take(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) noexcept { give(memory, count * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace RecordBlocks
