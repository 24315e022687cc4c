#pragma once
// A helper thread that has the kernel back memory before its first use: fresh pages cost their
// first touch (the kernel zeroes each), and a long run of new allocations, a room's placed
// instances above all, would pay it page by page on the thread doing the real work.
#include <cstddef>

// Asks the helper to back the whole pages inside [from, from + bytes), without changing their
// contents. Safe to call under the memory manager's lock: the helper takes no lock but its own
// and allocates nothing. Requests beyond what it can hold are dropped, as are all requests where
// the kernel cannot populate.
void Memory_PopulateAhead(void* from, size_t bytes);

// Zeroed memory straight from the kernel, its pages backed ahead by the helper: for large tables
// filled a little at a time, which neither the allocator nor the thread filling them then writes
// over first. Null when there is none to give. Given back by Memory_FreeFresh with the same size.
// Sanitizer builds take it from the system allocator, where the checkers see it.
void* Memory_AllocFresh(size_t bytes);
void Memory_FreeFresh(void* p, size_t bytes);
// The same in whole huge pages where the kernel has them (its small pages backed at once where
// not), for memory written all over at once, a hash table filled at scattered places. Backed
// ahead in small pages, most would be read first by the thread filling it before the helper
// reached them, mapped to the kernel's shared zero page and then copied at the first write: a
// second fault, with a flush of every core's address cache. Given back by Memory_FreeFreshBacked
// with the same size.
void* Memory_AllocFreshBacked(size_t bytes);
void Memory_FreeFreshBacked(void* p, size_t bytes);

// Requests queued so far, and those the helper has finished (or dropped once the kernel refused),
// for tests.
size_t Memory_PopulateRequests();
size_t Memory_PopulatesDone();
