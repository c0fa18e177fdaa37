#pragma once
// Deferred routines as C++20 coroutines. A routine belongs to the component that started it,
// runs synchronously up to its first wait, and is dropped when its object is deactivated or
// destroyed:
//
//   engine::Routine LevelManager::check() {
//       co_await engine::Seconds{0.1f};
//       ...
//       StartRoutine(check());   // each pass starts a fresh copy of itself
//   }
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

enum class WaitKind : uint8_t { None, NextFrame, FixedStep, EndOfFrame, ScaledSeconds, UnscaledSeconds };

// What a suspended routine is waiting for; filled by the awaitables below.
struct WaitState {
    WaitKind kind = WaitKind::None;
    float seconds = 0.0f;
    // A frame wait that asks for no frame of its own (see PollNextFrame).
    bool passive = false;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Routine frames come from a free list so that restarting a routine every pass does not
        // touch the heap once the list is warm.
        static void* operator new(size_t size);
        static void operator delete(void* frame, size_t size);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

namespace detail {
struct WaitAwaitable {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept { handle.promise().wait = state; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame, after onUpdate.
struct NextFrame : detail::WaitAwaitable {
    NextFrame() : WaitAwaitable{{WaitKind::NextFrame, 0.0f}} {}
};
// Resume as NextFrame and EndOfFrame do, but ask for no frame: for checks of state that only
// other work changes (a display reading the level clock, a record of the board). A window with
// nothing else to do sleeps, and these run in the next frame it steps for another reason.
struct PollNextFrame : detail::WaitAwaitable {
    PollNextFrame() : WaitAwaitable{{WaitKind::NextFrame, 0.0f, true}} {}
};
struct PollEndOfFrame : detail::WaitAwaitable {
    PollEndOfFrame() : WaitAwaitable{{WaitKind::EndOfFrame, 0.0f, true}} {}
};
// Resumes after the next fixed step's onFixedUpdate (fixed steps stop while the time scale is 0).
struct FixedStep : detail::WaitAwaitable {
    FixedStep() : WaitAwaitable{{WaitKind::FixedStep, 0.0f}} {}
};
// Resumes at the end of this frame, after rendering.
struct EndOfFrame : detail::WaitAwaitable {
    EndOfFrame() : WaitAwaitable{{WaitKind::EndOfFrame, 0.0f}} {}
};
// Resumes once this many seconds of scaled time have passed (held while the time scale is 0).
struct Seconds : detail::WaitAwaitable {
    explicit Seconds(float seconds) : WaitAwaitable{{WaitKind::ScaledSeconds, seconds}} {}
};
// Resumes once this many seconds of wall time have passed, whatever the time scale.
struct SecondsRealtime : detail::WaitAwaitable {
    explicit SecondsRealtime(float seconds) : WaitAwaitable{{WaitKind::UnscaledSeconds, seconds}} {}
};
// Resume as Seconds and SecondsRealtime do, but ask for no frame: for timed checks of state that
// only other work changes (a level's check of its lamps, a blob's mood). A stepped frame runs
// them once the time has passed, as it runs a Seconds wait; a window with nothing else to do
// sleeps through them.
struct PollSeconds : detail::WaitAwaitable {
    explicit PollSeconds(float seconds) : WaitAwaitable{{WaitKind::ScaledSeconds, seconds, true}} {}
};
struct PollSecondsRealtime : detail::WaitAwaitable {
    explicit PollSecondsRealtime(float seconds) : WaitAwaitable{{WaitKind::UnscaledSeconds, seconds, true}} {}
};

}  // namespace engine
