/*
 * Ties a pooled node's lifetime to one sound: enabling starts it, each update polls it, and the
 * end triggers Recycle.
 */
#include "game/audio/sound_clip.h"

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"
#include "game/data/util.h"
#include "game/level/obj_effect_manager.h"

void SoundClip::OnEnable() {
    mRecycled = false;
    mAudio = 0;
    // Without a clip the voice stays 0, and OnUpdate decides from that whether to recycle.
    if (!mAudioClip) return;
    if (eng::AudioService* audio = eng::svc().audio)
        mAudio = audio->PlayOneShot(mAudioClip, Util::CanSound ? 1.0f : 0.0f);
}

void SoundClip::OnUpdate() {
    const eng::AudioService* audio = eng::svc().audio;
    if (audio && audio->IsPlaying(mAudio)) return;
    Recycle();
}

void SoundClip::Recycle() {
    // One hand-back per enable: OnEnable rearms the flag, and an inactive node is left alone.
    if (mRecycled || !node().activeInHierarchy()) return;
    mRecycled = true;
    if (!ObjEffectManager::Instance || Key.empty()) {
        eng::Log::Error(eng::Cat("### SoundClip on \"", node().name(), "\": no effect pool",
                                 Key.empty() ? " key" : "", " for \"", Key,
                                 "\"; the node is switched off instead"));
        node().SetActive(false);
        return;
    }
    ObjEffectManager::Instance->Recovery(Key, &node());
}
