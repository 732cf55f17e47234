#ifndef SEAMS_ALLOCATION_COUNTER_H
#define SEAMS_ALLOCATION_COUNTER_H

// Counts the allocations and frees of one thread, the library's own included:
// malloc, free and their kin are defined in this executable, so every caller
// in the process reaches them first; they count and hand on to the C
// library's allocator. Under AddressSanitizer, whose allocator they must stay,
// its allocation and free hooks count instead.
namespace allocation_counter {

// From now on the calling thread is the one counted.
void countThisThread();

// Allocations of the counted thread so far.
long count();

// Its allocations less its frees: the blocks it has made and not freed, where
// it frees none made before it was counted.
long held();

}  // namespace allocation_counter

#endif
