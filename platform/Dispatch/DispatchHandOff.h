#pragma once
// Handing a block to a serial queue from a thread that would otherwise wake a pool thread for it and go
// back to waiting: a socket's I/O thread passing on what it read (GCDAsyncSocket), a sender passing on a
// batch it has just finished asking for (the message link's SendBatch). When the queue is idle (nothing
// running, nothing waiting) the calling thread takes the queue and runs the block there and then, as the
// queue (`isCurrent` holds, blocks queued meanwhile wait behind it), then up to `budget` - 1 of the blocks
// queued while it ran, in their order; whatever is left goes to the pool. Otherwise the block is queued as
// `async` queues it. The order of the queue's blocks is the same either way: a block only runs here when
// nothing is ahead of it.
//
// The caller lends its thread to the queue's code for as long as that runs: from a thread that must not
// wait (the main thread) hand over only blocks that do not wait, with a budget of 1 (what others queued
// meanwhile may wait), and never a block that might wait for the calling thread itself.
// Threading: safe from any thread. On the main or a concurrent queue it is `async`.
#include "Dispatch.h"

void dispatchAsyncOrRunHere(DispatchQueue& queue, Block block, int budget = 1);
