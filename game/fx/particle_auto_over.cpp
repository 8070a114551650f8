/*
 * Gathers the particle systems once on start and polls them each frame; a finished set and the
 * PickUpEffect broadcast both end in PickUpEffect(). mIsPickUp lets just one of them return the
 * node, and OnEnable clears it when the effect is used again.
 */
#include "game/fx/particle_auto_over.h"

#include "engine/core/log.h"
#include "engine/render/particle_system.h"
#include "engine/scene/node.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/level/obj_effect_manager.h"

void ParticleAutoOver::OnStart() {
    std::vector<eng::ParticleSystem*> found;
    node().GetComponentsInChildren(found, true);
    mParticleSystems.assign(found.begin(), found.end());
    XSingleton<EventManager>::Instance().AddListening(
        EventEnum::PickUpEffect, this, [this](const EventParams*) { PickUpEffect(); });
    mListening = true;
}

void ParticleAutoOver::OnUpdate() {
    // Dead references are passed over, so an effect without particle systems goes back on its
    // first update.
    for (const auto& ps : mParticleSystems)
        if (ps && !ps->isStopped()) return;
    PickUpEffect();
}

void ParticleAutoOver::OnDestroy() {
    if (mListening)
        XSingleton<EventManager>::Instance().RemoveListening(EventEnum::PickUpEffect, this);
    mListening = false;
}

void ParticleAutoOver::PickUpEffect() {
    // A broadcast also reaches effects already parked; those stay parked.
    if (mIsPickUp || !node().activeInHierarchy()) return;
    // Set before the pool check, so a missing pool is logged once per activation, not every frame.
    mIsPickUp = true;
    if (!ObjEffectManager::Instance) {
        eng::Log::Error(eng::Cat("### ParticleAutoOver: no effect pool for ", Key));
        return;
    }
    ObjEffectManager::Instance->Recovery(Key, &node());
}
