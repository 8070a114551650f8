#pragma once
// Tweens, read like sentences, on the running tween service (svc().tweens):
//
//   Tween::MoveZ(ball, z, 0.8f).SetEase(Ease::Linear).OnUpdate([this] { Steer(); })
//       .OnComplete([this] { NextBounce(); });
//   Tween::To([this] { return mAlpha; }, [this](float a) { SetAlpha(a); }, 0.0f, 0.3f)
//       .SetTarget(&node());
//
// Node tweens target their node: Kill(node) stops them, and they stop silently once the node
// is destroyed. The start value is read when the tween starts playing (after its delay).
// With no service running, or a null node, calls log and return an empty handle.
#include <glm/glm.hpp>
#include <type_traits>
#include <utility>

#include "engine/tween/sequence_ref.h"
#include "engine/tween/tween_ref.h"

namespace eng {

class Node;

class Tween {
public:
    // World position.
    static TweenRef Move(Node* node, glm::vec3 to, float seconds);
    static TweenRef MoveX(Node* node, float x, float seconds);
    static TweenRef MoveY(Node* node, float y, float seconds);
    static TweenRef MoveZ(Node* node, float z, float seconds);
    static TweenRef LocalMove(Node* node, glm::vec3 to, float seconds);
    static TweenRef LocalMoveX(Node* node, float x, float seconds);
    static TweenRef LocalMoveY(Node* node, float y, float seconds);
    static TweenRef LocalMoveZ(Node* node, float z, float seconds);
    // Local scale.
    static TweenRef Scale(Node* node, glm::vec3 to, float seconds);
    static TweenRef Scale(Node* node, float to, float seconds);
    // Euler degrees, taking the short way round each axis (unless SetRelative).
    static TweenRef Rotate(Node* node, glm::vec3 degrees, float seconds);
    static TweenRef LocalRotate(Node* node, glm::vec3 degrees, float seconds);

    // Any value: float, glm::vec2, glm::vec3 or glm::vec4 (colours). `get` returns the
    // value, `set` takes it; each may capture up to 64 bytes. The tween has no target unless
    // SetTarget is called.
    template <class T, class Get, class Set>
    static TweenRef To(Get get, Set set, T to, float seconds);

    // Empty sequence; see SequenceRef.
    static SequenceRef Sequence();

    // Calls `fn` after `seconds` of scaled time (SetUpdate(true): real time).
    template <class Fn>
    static TweenRef DelayedCall(float seconds, Fn&& fn) {
        TweenService* s = Service("Tween::DelayedCall");
        return s ? TweenRef(s->StartDelayedCall(seconds, TweenCallback(std::forward<Fn>(fn))))
                 : TweenRef();
    }

    // Shakes the local position about where it starts, and ends back there. About `vibrato`
    // moves a second, each at most `strength` per axis from the start, each turned up to
    // `randomness` degrees (0..180) from heading straight back; fadeOut shrinks them to 0.
    static TweenRef ShakePosition(Node* node, float seconds, glm::vec3 strength, int vibrato = 10,
                                  float randomness = 90, bool fadeOut = true);
    static TweenRef ShakePosition(Node* node, float seconds, float strength, int vibrato = 10,
                                  float randomness = 90, bool fadeOut = true);

    // Tweens targeting `node` (and sequences holding one). Returns how many were killed.
    static int Kill(const Node* node, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const Node* node);

private:
    static TweenService* Service(const char* caller);
    static TweenRef OnNode(Node* node, TweenProperty property, std::uint8_t axes, glm::vec3 to,
                           float seconds, const char* caller);

    template <class T>
    static glm::vec4 Widen(const T& v) {
        if constexpr (std::is_same_v<T, float>)
            return {v, 0, 0, 0};
        else if constexpr (std::is_same_v<T, glm::vec2>)
            return {v, 0, 0};
        else if constexpr (std::is_same_v<T, glm::vec3>)
            return {v, 0};
        else
            return v;
    }
    template <class T>
    static T Narrow(const glm::vec4& v) {
        if constexpr (std::is_same_v<T, float>)
            return v.x;
        else
            return T(v);
    }
};

template <class T, class Get, class Set>
TweenRef Tween::To(Get get, Set set, T to, float seconds) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> ||
                      std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>,
                  "Tween::To drives float, glm::vec2, glm::vec3 or glm::vec4");
    TweenService* s = Service("Tween::To");
    if (!s) return {};
    return TweenRef(s->StartValue(
        [g = std::move(get)]() mutable { return Widen<T>(static_cast<T>(g())); },
        [f = std::move(set)](const glm::vec4& v) mutable { f(Narrow<T>(v)); }, Widen(to), seconds));
}

}  // namespace eng
