#pragma once
// Handle to a sequence: tweens, intervals and callbacks on one timeline. Build it in one go
// (it is frozen once it starts playing); the tweens placed in it are driven by it alone.
//
//   Tween::Sequence().Append(Tween::MoveY(n, 1, 0.35f)).AppendInterval(0.2f)
//                    .Append(Tween::Scale(n, 0.0f, 0.1f)).SetLoops(-1);
#include <utility>

#include "engine/tween/tween_controls.h"

namespace eng {

class SequenceRef : public TweenControls<SequenceRef> {
public:
    SequenceRef() = default;
    explicit SequenceRef(TweenId id) : TweenControls(id) {}

    // After everything placed so far.
    template <class T>
    SequenceRef& Append(const TweenControls<T>& tween) {
        if (TweenService* s = Service()) s->Append(mId, tween.id());
        return *this;
    }
    // At `atSeconds` from the start of the sequence, alongside whatever plays then.
    template <class T>
    SequenceRef& Insert(float atSeconds, const TweenControls<T>& tween) {
        if (TweenService* s = Service()) s->Insert(mId, atSeconds, tween.id());
        return *this;
    }
    SequenceRef& AppendInterval(float seconds) {
        if (TweenService* s = Service()) s->AppendInterval(mId, seconds);
        return *this;
    }
    template <class Fn>
    SequenceRef& AppendCallback(Fn&& fn) {
        if (TweenService* s = Service())
            s->AppendCallback(mId, TweenCallback(std::forward<Fn>(fn)));
        return *this;
    }
    template <class Fn>
    SequenceRef& InsertCallback(float atSeconds, Fn&& fn) {
        if (TweenService* s = Service())
            s->InsertCallback(mId, atSeconds, TweenCallback(std::forward<Fn>(fn)));
        return *this;
    }
};

}  // namespace eng
