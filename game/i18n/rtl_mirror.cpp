/*
 * Records the local x of the node's children once, when the component wakes, then writes those
 * values back with a plus or minus sign on every enable and LanguageChange. Since Apply works from
 * the record and not from the current position, repeating it with the same direction moves
 * nothing.
 */
#include "game/i18n/rtl_mirror.h"

#include "engine/scene/node.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/i18n/language_manager.h"

RtlMirror::~RtlMirror() {
    if (mListening)
        XSingleton<EventManager>::Instance().RemoveListening(EventEnum::LanguageChange, this);
}

void RtlMirror::OnAwake() {
    mBaseX.clear();
    for (std::size_t i = 0; i < node().childCount(); ++i)
        mBaseX.push_back(node().child(i)->localPosition().x);
    XSingleton<EventManager>::Instance().AddListening(
        EventEnum::LanguageChange, this,
        [this](const EventParams*) { Apply(LanguageManager::CurrentIsRightToLeft()); });
    mListening = true;
}

void RtlMirror::OnEnable() { Apply(LanguageManager::CurrentIsRightToLeft()); }

void RtlMirror::OnDestroy() {
    if (!mListening) return;
    XSingleton<EventManager>::Instance().RemoveListening(EventEnum::LanguageChange, this);
    mListening = false;
}

void RtlMirror::Apply(bool rightToLeft) {
    mMirrored = rightToLeft;
    const float sign = rightToLeft ? -1.0f : 1.0f;
    // Children pair with recorded places by index; the double bound tolerates children added or
    // removed since waking.
    for (std::size_t i = 0; i < mBaseX.size() && i < node().childCount(); ++i) {
        eng::Node* child = node().child(i);
        glm::vec3 p = child->localPosition();
        p.x = sign * mBaseX[i];
        child->SetLocalPosition(p);
    }
}
