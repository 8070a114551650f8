#pragma once
// The chainable settings shared by tween and sequence handles. A handle is a generation-
// checked id: once its tween completes or is killed, every call on it is a quiet no-op and
// IsActive() reads false, even after the slot is reused by a new tween.
#include <utility>

#include "engine/core/services.h"
#include "engine/tween/tween_service.h"

namespace eng {

template <class Self>
class TweenControls {
public:
    Self& SetEase(Ease ease) {
        return Do([&](TweenService& s) { s.SetEase(mId, ease); });
    }
    // count: loops in all; -1 = forever. Yoyo plays every second loop backwards.
    Self& SetLoops(int count, LoopType type = LoopType::Restart) {
        return Do([&](TweenService& s) { s.SetLoops(mId, count, type); });
    }
    Self& SetDelay(float seconds) {
        return Do([&](TweenService& s) { s.SetDelay(mId, seconds); });
    }
    // true: runs on unscaled time, so it keeps going while the game's time scale is 0.
    Self& SetUpdate(bool unscaled) {
        return Do([&](TweenService& s) { s.SetUnscaled(mId, unscaled); });
    }
    // The end value given at creation becomes an offset from the start value.
    Self& SetRelative(bool relative = true) {
        return Do([&](TweenService& s) { s.SetRelative(mId, relative); });
    }
    // Runs every frame the tween advances, after the new value is applied.
    template <class Fn>
    Self& OnUpdate(Fn&& fn) {
        return Do(
            [&](TweenService& s) { s.SetOnUpdate(mId, TweenCallback(std::forward<Fn>(fn))); });
    }
    // Runs once at the end (not when killed without completing). The handle already reads dead.
    template <class Fn>
    Self& OnComplete(Fn&& fn) {
        return Do(
            [&](TweenService& s) { s.SetOnComplete(mId, TweenCallback(std::forward<Fn>(fn))); });
    }
    Self& SetTarget(const Node* node) {
        return Do([&](TweenService& s) { s.SetTarget(mId, node); });
    }
    Self& Pause() {
        return Do([&](TweenService& s) { s.SetPaused(mId, true); });
    }
    Self& Play() {
        return Do([&](TweenService& s) { s.SetPaused(mId, false); });
    }
    // complete: jump to the end and run OnComplete first.
    void Kill(bool complete = false) {
        Do([&](TweenService& s) { s.Kill(mId, complete); });
    }

    bool IsActive() const { return Service() && Service()->IsActive(mId); }
    bool IsPlaying() const { return IsActive() && !Service()->IsPaused(mId); }
    float Elapsed(bool includeLoops = true) const {
        return Service() ? Service()->Elapsed(mId, includeLoops) : 0.0f;
    }
    float Duration(bool includeLoops = true) const {
        return Service() ? Service()->Duration(mId, includeLoops) : 0.0f;
    }
    TweenId id() const { return mId; }
    explicit operator bool() const { return IsActive(); }

protected:
    TweenControls() = default;
    explicit TweenControls(TweenId id) : mId(id) {}
    static TweenService* Service() { return svc().tweens; }

    TweenId mId;

private:
    template <class Fn>
    Self& Do(Fn&& fn) {
        if (TweenService* s = Service()) fn(*s);
        return static_cast<Self&>(*this);
    }
};

}  // namespace eng
