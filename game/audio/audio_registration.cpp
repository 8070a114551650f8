/*
 * Binds template field names to members of the two audio components, reading their clip fields
 * through the codec in sound_field.h.
 */
#include "game/audio/audio_registration.h"

#include "engine/scene/type_registry.h"
#include "game/audio/audio_center.h"
#include "game/audio/sound_clip.h"
#include "game/audio/sound_field.h"

void RegisterAudioTypes() {
    // Set on the first call, so later calls return before touching the registry.
    static bool done = false;
    if (done) return;
    done = true;
    eng::TypeRegistry& r = eng::TypeRegistry::Get();
    r.Register<AudioCenter>("AudioCenter")
        .Field("BGM_Inside", &AudioCenter::BGM_Inside)
        .Field("BGM_Outside", &AudioCenter::BGM_Outside)
        .Field("mBgmLoop", &AudioCenter::mBgmLoop)
        .Field("mBgmVolume", &AudioCenter::mBgmVolume)
        .Field("mSoundVolume", &AudioCenter::mSoundVolume);
    r.Register<SoundClip>("SoundClip")
        .Field("mAudioClip", &SoundClip::mAudioClip)
        .Field("Key", &SoundClip::Key);
}
