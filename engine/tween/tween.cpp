/*
 * Turns the static tween calls into requests to the service in svc().tweens and wraps the ids it
 * returns in handles. The move, scale and rotate calls meet in OnNode, which checks service and
 * node, then passes on a property, an axis mask and an end value; a shake makes the same two
 * checks itself. No state is kept here. A start call that fails a check gives back an empty
 * handle, so a chain of settings after it does nothing.
 */
#include "engine/tween/tween.h"

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace eng {

namespace {
// Bit c of a mask selects vector component c. With the full mask the service writes the value
// whole; with a smaller one it reads the current value first and replaces only the selected
// components.
constexpr std::uint8_t kX = 1, kY = 2, kZ = 4, kXYZ = 7;
}

// May return null after the check reports, so each caller tests the result before using it.
TweenService* Tween::Service(const char* caller) {
    TweenService* s = svc().tweens;
    SKY_CHECK(s, Cat(caller, ": no tween service in svc()"),
              "the Application sets svc().tweens; a test installs a TweenService");
    return s;
}

// The service is looked up before the node is tested, so when both are missing only the missing
// service is reported.
TweenRef Tween::OnNode(Node* node, TweenProperty property, std::uint8_t axes, glm::vec3 to,
                       float seconds, const char* caller) {
    TweenService* s = Service(caller);
    if (!s) return {};
    if (!node) {
        Log::Warning(Cat(caller, " on a null node: nothing tweened"));
        return {};
    }
    return TweenRef(s->StartNode(*node, property, axes, to, seconds));
}

TweenRef Tween::Move(Node* node, glm::vec3 to, float seconds) {
    return OnNode(node, TweenProperty::Position, kXYZ, to, seconds, "Tween::Move");
}
// The zeros just fill the vector: with only the X bit set, the service never writes Y or Z, so
// another tween can drive those axes at the same time.
TweenRef Tween::MoveX(Node* node, float x, float seconds) {
    return OnNode(node, TweenProperty::Position, kX, {x, 0, 0}, seconds, "Tween::MoveX");
}
TweenRef Tween::MoveY(Node* node, float y, float seconds) {
    return OnNode(node, TweenProperty::Position, kY, {0, y, 0}, seconds, "Tween::MoveY");
}
TweenRef Tween::MoveZ(Node* node, float z, float seconds) {
    return OnNode(node, TweenProperty::Position, kZ, {0, 0, z}, seconds, "Tween::MoveZ");
}
TweenRef Tween::LocalMove(Node* node, glm::vec3 to, float seconds) {
    return OnNode(node, TweenProperty::LocalPosition, kXYZ, to, seconds, "Tween::LocalMove");
}
TweenRef Tween::LocalMoveX(Node* node, float x, float seconds) {
    return OnNode(node, TweenProperty::LocalPosition, kX, {x, 0, 0}, seconds, "Tween::LocalMoveX");
}
TweenRef Tween::LocalMoveY(Node* node, float y, float seconds) {
    return OnNode(node, TweenProperty::LocalPosition, kY, {0, y, 0}, seconds, "Tween::LocalMoveY");
}
TweenRef Tween::LocalMoveZ(Node* node, float z, float seconds) {
    return OnNode(node, TweenProperty::LocalPosition, kZ, {0, 0, z}, seconds, "Tween::LocalMoveZ");
}
TweenRef Tween::Scale(Node* node, glm::vec3 to, float seconds) {
    return OnNode(node, TweenProperty::Scale, kXYZ, to, seconds, "Tween::Scale");
}
TweenRef Tween::Scale(Node* node, float to, float seconds) {
    return OnNode(node, TweenProperty::Scale, kXYZ, glm::vec3(to), seconds, "Tween::Scale");
}
TweenRef Tween::Rotate(Node* node, glm::vec3 degrees, float seconds) {
    return OnNode(node, TweenProperty::Rotation, kXYZ, degrees, seconds, "Tween::Rotate");
}
TweenRef Tween::LocalRotate(Node* node, glm::vec3 degrees, float seconds) {
    return OnNode(node, TweenProperty::LocalRotation, kXYZ, degrees, seconds, "Tween::LocalRotate");
}

SequenceRef Tween::Sequence() {
    TweenService* s = Service("Tween::Sequence");
    return s ? SequenceRef(s->StartSequence()) : SequenceRef();
}

TweenRef Tween::ShakePosition(Node* node, float seconds, glm::vec3 strength, int vibrato,
                              float randomness, bool fadeOut) {
    TweenService* s = Service("Tween::ShakePosition");
    if (!s) return {};
    if (!node) {
        Log::Warning("Tween::ShakePosition on a null node: nothing shaken");
        return {};
    }
    return TweenRef(s->StartShake(*node, seconds, strength, vibrato, randomness, fadeOut));
}

TweenRef Tween::ShakePosition(Node* node, float seconds, float strength, int vibrato,
                              float randomness, bool fadeOut) {
    return ShakePosition(node, seconds, glm::vec3(strength), vibrato, randomness, fadeOut);
}

int Tween::Kill(const Node* node, bool complete) {
    TweenService* s = Service("Tween::Kill");
    return s ? s->Kill(node, complete) : 0;
}

int Tween::KillAll(bool complete) {
    TweenService* s = Service("Tween::KillAll");
    return s ? s->KillAll(complete) : 0;
}

// Reads svc() directly instead of going through Service(): asking without a service running is
// answered with false, not reported as a failed check.
bool Tween::IsTweening(const Node* node) {
    TweenService* s = svc().tweens;
    return s && s->IsTweening(node);
}

}  // namespace eng
