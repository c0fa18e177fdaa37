/*
 * Replaces the plain and array forms of operator new and delete for the whole program: each
 * request adds to one atomic counter and then goes to malloc, and each release goes to free. The
 * trap flag is read after the count, so the request that aborts is already included.
 */
#include "bench/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};
std::atomic<bool> trap{false};

// One out-of-line release, so the compiler sees every delete paired with the malloc below.
[[gnu::noinline]] void release(void* p) noexcept { std::free(p); }

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (trap.load(std::memory_order_relaxed)) std::abort();
    // Zero bytes become 1, because operator new must return a non-null pointer while malloc(0) may
    // return null.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace benchsupport {

long allocationCount() { return allocations.load(std::memory_order_relaxed); }
void trapAllocations(bool on) { trap.store(on, std::memory_order_relaxed); }

}  // namespace benchsupport
