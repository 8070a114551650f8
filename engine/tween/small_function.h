#pragma once
// A move-only callable that keeps its capture inline: storing one never touches the heap.
// Captures larger than `Capacity` bytes are refused at compile time; capture a pointer to a
// struct instead.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace eng {

template <class Signature, std::size_t Capacity = 64>
class SmallFunction;

template <class R, class... Args, std::size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
public:
    SmallFunction() = default;
    SmallFunction(std::nullptr_t) {}  // NOLINT: lets callers pass nullptr for "none"

    template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, Args...>)
        SmallFunction(F&& f) {  // NOLINT: implicit so lambdas pass straight in
        static_assert(sizeof(D) <= Capacity,
                      "callable too big to store inline: capture a pointer or fewer values");
        static_assert(alignof(D) <= alignof(std::max_align_t), "over-aligned callable");
        static_assert(std::is_nothrow_move_constructible_v<D>,
                      "callable must move without throwing");
        if constexpr (std::is_constructible_v<bool, const D&>) {
            if (!static_cast<bool>(f)) return;  // empty std::function or null function pointer
        }
        ::new (static_cast<void*>(mStorage)) D(std::forward<F>(f));
        mOps = &kOps<D>;
    }

    SmallFunction(SmallFunction&& o) noexcept { MoveFrom(o); }
    SmallFunction& operator=(SmallFunction&& o) noexcept {
        if (this != &o) {
            reset();
            MoveFrom(o);
        }
        return *this;
    }
    SmallFunction(const SmallFunction&) = delete;
    SmallFunction& operator=(const SmallFunction&) = delete;
    ~SmallFunction() { reset(); }

    explicit operator bool() const { return mOps != nullptr; }
    R operator()(Args... args) { return mOps->call(mStorage, std::forward<Args>(args)...); }

    void reset() {
        if (mOps) mOps->destroy(mStorage);
        mOps = nullptr;
    }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*move)(void* to, void* from);
        void (*destroy)(void*);
    };
    template <class D>
    static constexpr Ops kOps{
        [](void* p, Args&&... a) -> R { return (*static_cast<D*>(p))(std::forward<Args>(a)...); },
        [](void* to, void* from) { ::new (to) D(std::move(*static_cast<D*>(from))); },
        [](void* p) { static_cast<D*>(p)->~D(); },
    };

    void MoveFrom(SmallFunction& o) {
        if (!o.mOps) return;
        o.mOps->move(mStorage, o.mStorage);
        mOps = o.mOps;
        o.reset();
    }

    alignas(std::max_align_t) unsigned char mStorage[Capacity];
    const Ops* mOps = nullptr;
};

}  // namespace eng
