#include "engine/routine/Routine.h"

#include <exception>
#include <new>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Size classes of 64 bytes up to 4 KiB; larger frames go straight to the heap.
constexpr size_t kGranule = 64;
constexpr size_t kClasses = 64;

struct FreeList {
    std::vector<void*> frames[kClasses];
    ~FreeList() {
        for (auto& list : frames)
            for (void* frame : list) ::operator delete(frame);
    }
};

// One free list per thread: worlds stepped on different threads never share one, and a frame
// freed on another thread than the one that took it simply joins that thread's list.
FreeList& freeList() {
    thread_local FreeList list;
    return list;
}

size_t sizeClass(size_t size) { return (size + kGranule - 1) / kGranule; }

}  // namespace

void* Routine::promise_type::operator new(size_t size) {
    const size_t cls = sizeClass(size);
    if (cls < kClasses) {
        auto& list = freeList().frames[cls];
        if (!list.empty()) {
            void* frame = list.back();
            list.pop_back();
            return frame;
        }
        return ::operator new(cls * kGranule);
    }
    return ::operator new(size);
}

void Routine::promise_type::operator delete(void* frame, size_t size) {
    const size_t cls = sizeClass(size);
    if (cls < kClasses) {
        freeList().frames[cls].push_back(frame);
        return;
    }
    ::operator delete(frame);
}

void Routine::promise_type::unhandled_exception() {
    // A routine that throws is a programming error; log it and let the routine end.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::error("routine ended by an unknown exception");
    }
}

}  // namespace engine
