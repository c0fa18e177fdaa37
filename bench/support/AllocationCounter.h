#pragma once
// Every benchmark program counts its heap allocations: the global allocation functions are
// replaced (in AllocationCounter.cpp) by ones that count and forward to malloc and free. A
// benchmark reads the count before and after its timed loop and reports the difference.

namespace benchsupport {

// Allocations made by the program so far, from any thread.
long allocationCount();
// While on, the next allocation aborts the program: run under a debugger to see where a loop
// that should not allocate does.
void trapAllocations(bool on);

}  // namespace benchsupport
