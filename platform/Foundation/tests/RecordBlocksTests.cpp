// The memory kept from freed record blocks: reused for the next block of the same size, and never more
// than its limit in all, however many blocks are freed at once.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <vector>

#include "RecordBlocks.h"

namespace {

// Takes back every kept block of `bytes` bytes (and as many fresh ones) and hands them all to the heap,
// so that a test leaves the kept memory as it found it.
void dropKept(std::size_t bytes, std::size_t blocks) {
    std::vector<void*> taken;
    for (std::size_t i = 0; i < blocks; ++i) taken.push_back(RecordBlocks::take(bytes));
    for (void* memory : taken) ::operator delete(memory);
}

}  // namespace

TEST(RecordBlocks, FreedBlocksBeyondTheLimitGoBackToTheHeap) {
    // Blocks of a size no record class has, each a quarter of the limit and a little more: five of them
    // are more than the limit can hold.
    const std::size_t bytes = RecordBlocks::kKeptLimit / 4 + 64;
    const std::size_t blocks = 5;
    const std::size_t keptBefore = RecordBlocks::keptBytes();
    ASSERT_LE(keptBefore, RecordBlocks::kKeptLimit);

    std::vector<void*> taken;
    for (std::size_t i = 0; i < blocks; ++i) taken.push_back(RecordBlocks::take(bytes));
    for (void* memory : taken) RecordBlocks::give(memory, bytes);

    const std::size_t kept = RecordBlocks::keptBytes();
    EXPECT_LE(kept, RecordBlocks::kKeptLimit);
    EXPECT_LT(kept - keptBefore, blocks * bytes) << "not every freed block can be kept";
    // As many as fit are kept: at most one fewer than the room left would take.
    EXPECT_GE(kept - keptBefore + bytes, std::min(blocks * bytes, RecordBlocks::kKeptLimit - keptBefore));

    dropKept(bytes, blocks);
    EXPECT_EQ(RecordBlocks::keptBytes(), keptBefore);
}

TEST(RecordBlocks, AKeptBlockServesTheNextBlockOfItsSizeOnly) {
    const std::size_t bytes = 4096 + 48;
    const std::size_t keptBefore = RecordBlocks::keptBytes();
    ASSERT_LE(keptBefore + bytes, RecordBlocks::kKeptLimit) << "no room to keep one more block";

    void* first = RecordBlocks::take(bytes);
    RecordBlocks::give(first, bytes);
    EXPECT_EQ(RecordBlocks::keptBytes(), keptBefore + bytes);

    void* other = RecordBlocks::take(bytes + 16);  // another size: fresh memory, the kept block stays
    EXPECT_NE(other, first);
    EXPECT_EQ(RecordBlocks::keptBytes(), keptBefore + bytes);
    void* again = RecordBlocks::take(bytes);
    EXPECT_EQ(again, first);
    EXPECT_EQ(RecordBlocks::keptBytes(), keptBefore);

    ::operator delete(other);
    ::operator delete(again);
}
