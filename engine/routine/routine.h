#pragma once
// Delayed routines on C++20 coroutines. A routine is a function returning `Routine` that
// co_awaits WaitSeconds(s), WaitRealSeconds(s), WaitFrames(n), NextFrame() or another Routine:
//
//   Routine Blink(Image* img) {
//       co_await WaitSeconds(0.5f);   // scaled game time
//       img->SetEnabled(false);
//   }
//   StartRoutine(Blink(img));
//
// A started routine runs at once up to its first wait; later it is resumed by the scheduler
// in the frame loop (after OnUpdate, before tweens).
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/routine/coroutine.h"

namespace eng {

struct RoutineHandle {
    std::uint32_t index = 0;  // 0 = none
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type {
        coroutine_handle<> continuation;  // the routine awaiting this one, if any
        Routine get_return_object() {
            return Routine(coroutine_handle<promise_type>::from_promise(*this));
        }
        suspend_always initial_suspend() noexcept { return {}; }
        // Plain resumes rather than returned handles: handing a handle back needs tail calls,
        // which not every WebAssembly engine has.
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(coroutine_handle<promise_type> h) noexcept {
                // Nothing may touch this frame after the resume: the awaiting routine may
                // destroy it.
                if (auto c = h.promise().continuation) c.resume();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames are recycled by size, so a routine started in play allocates nothing once a
        // routine of its size has ended before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : mHandle(h) {}
    Routine(Routine&& o) noexcept : mHandle(std::exchange(o.mHandle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            mHandle = std::exchange(o.mHandle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(mHandle); }
    // Gives up ownership (the scheduler takes it).
    Handle Release() { return std::exchange(mHandle, {}); }

    // co_await another routine: it runs inside this one; this one continues when it ends.
    bool await_ready() const noexcept { return !mHandle || mHandle.done(); }
    // Runs the inner routine at once; one that ends without waiting lets this one go on.
    bool await_suspend(coroutine_handle<> awaiting) noexcept {
        mHandle.resume();
        if (mHandle.done()) return false;
        mHandle.promise().continuation = awaiting;
        return true;
    }
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (mHandle) mHandle.destroy();
        mHandle = {};
    }
    Handle mHandle;
};

// Awaitables. Each suspends the whole routine (nested ones included) until its condition holds.
struct WaitSeconds {
    float seconds;  // scaled game time; <= 0 waits for the next frame
    bool await_ready() const noexcept { return false; }
    void await_suspend(coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitRealSeconds {
    float seconds;  // unscaled time: keeps running while the game is paused (timeScale 0)
    bool await_ready() const noexcept { return false; }
    void await_suspend(coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitFrames {
    int frames;  // resumes after this many frame-loop passes (at least one)
    bool await_ready() const noexcept { return false; }
    void await_suspend(coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
inline WaitFrames NextFrame() { return WaitFrames{1}; }

}  // namespace eng
